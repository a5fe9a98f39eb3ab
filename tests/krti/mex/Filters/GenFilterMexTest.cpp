#include "FilterTestSupport.h"
