// The emulation framework in one include.
#pragma once

#include "attotime.h"
#include "devcb.h"
#include "device.h"
#include "emucore.h"
#include "format.h"
#include "machine.h"
#include "screen.h"
#include "timer.h"
