#pragma once
#include "crypto/random_pool.h"
