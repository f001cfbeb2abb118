/* Inside of the configuration transport layer. */
#ifndef QEN_CFG_TL_H__
#define QEN_CFG_TL_H__

#include "qen_cfg_tl_if.h"
#include "qen_cfg_tl_types.h"

#endif /* QEN_CFG_TL_H__ */
