#include "gifanimator.h"
