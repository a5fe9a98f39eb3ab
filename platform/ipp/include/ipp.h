/* Umbrella header of the IPP layer. */
#ifndef KRT_IPP_H
#define KRT_IPP_H

#include "ipptypes.h"
#include "ippcore.h"
#include "ipps.h"
#include "ippi.h"

#endif /* KRT_IPP_H */
