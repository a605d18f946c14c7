// Reading a window's _NET_WM_ICON whole: it is far longer than the probe's other
// properties.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop_probe.h"

// The items of the window's _NET_WM_ICON, each the low 32 bits of its value; none unless
// the property is there as CARDINAL items of 32 bits.
std::optional<std::vector<std::uint32_t>> WindowIconItems(const std::string& displayName,
                                                          WindowId window);
