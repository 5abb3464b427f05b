#include "gifpicture.h"
