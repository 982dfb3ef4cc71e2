#pragma once

#include "records/stored_view.hpp"
