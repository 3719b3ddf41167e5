// os2.h: everything the application may call of the platform.
#pragma once

#include "pm/bsedos.h"
#include "pm/bsesess.h"
#include "pm/pmcrt.h"
#include "pm/pmdlg.h"
#include "pm/pmdrag.h"
#include "pm/pmgpi.h"
#include "pm/pmmenu.h"
#include "pm/pmres.h"
#include "pm/pmshl.h"
#include "pm/pmspl.h"
#include "pm/pmtypes.h"
#include "pm/pmwin.h"
#include "pm/pmwp.h"
