// The image and signal wrappers over the IPP layer: one header per family.
#ifndef KRT_NIPPI_NIPPI_H
#define KRT_NIPPI_NIPPI_H

#include "NIPPI/NIppiConventions.h"

#endif  // KRT_NIPPI_NIPPI_H
