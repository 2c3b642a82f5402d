#pragma once
// Whether the map page can reach its map service: the program's own service
// always answers; an external one is tried with a short TCP connect to its
// host, so that an offline machine does not leave the page waiting.
#include "core/map/TMapService.h"

namespace trelvix::ui {

constexpr int ConnectTimeoutMs = 1500;

bool ConnectToInternet(const TMapService& service, int timeoutMs = ConnectTimeoutMs);

}  // namespace trelvix::ui
