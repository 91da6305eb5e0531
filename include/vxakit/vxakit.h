/* libvxakit: the whole public interface. */
#ifndef VXAKIT_VXAKIT_H
#define VXAKIT_VXAKIT_H

#include "vxakit/types.h"
#include "vxakit/levels.h"
#include "vxakit/core.h"
#include "vxakit/morph.h"
#include "vxakit/threads.h"
#include "vxakit/pixel.h"
#include "vxakit/recon.h"
#include "vxakit/arith.h"
#include "vxakit/convert.h"
#include "vxakit/arith_div.h"
#include "vxakit/interp.h"
#include "vxakit/filter32f_int.h"
#include "vxakit/filter64f.h"
#include "vxakit/filter32f.h"
#include "vxakit/median.h"
#include "vxakit/filter_rowcol.h"
#include "vxakit/interp_rows_lc.h"
#include "vxakit/interp_rows_crl3.h"
#include "vxakit/remap.h"
#include "vxakit/filter_rowint.h"
#include "vxakit/filter_colint.h"
#include "vxakit/warp_geom.h"
#include "vxakit/warp.h"
#include "vxakit/warp_cubic.h"
#include "vxakit/rotate.h"

#endif
