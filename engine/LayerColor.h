// The colour layer lives with the other layers; this header is here for code that names it directly.
#pragma once

#include "engine/Layer.h"
