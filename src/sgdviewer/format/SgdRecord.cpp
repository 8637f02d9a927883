#include "sgdviewer/format/SgdRecord.h"
