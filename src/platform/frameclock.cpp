#include "frameclock.h"
