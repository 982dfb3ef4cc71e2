#pragma once

#include "workspace/view_state.hpp"
