#include "unit1.h"
