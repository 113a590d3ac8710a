#pragma once
// What the table's server answers, path by path:
//   GET  /         the page that shows the game in a canvas (full site only); with ?smooth=1
//                  a scaled screen draws the canvas with the browser's default smoothing
//   GET  /state    the game's state as JSON
//   GET  /frame    the game area as raw RGBA (headers X-Width, X-Height, X-Version)
//   GET  /version  the number of the picture now shown, as text
//   POST /click    {"x":..,"y":..} in game-area pixels: a click; answers the new state
//   POST /hover    {"x":..,"y":..}: the mouse moved there; answers {"changed":true|false}
// The window program serves /state only.
#include <optional>
#include <string>

#include "table/app/GameHost.h"
#include "table/app/Http.h"

namespace marivo::app {

enum class SiteScope { kStateOnly, kFull };

HttpResponse HandleTableRequest(GameHost& host, const HttpRequest& request, SiteScope scope);

// Reads {"x": int, "y": int} (other number-valued keys are ignored); nothing when malformed.
std::optional<AreaPoint> ParsePointJson(const std::string& body);

// The page's HTML. On a screen with a device scale the canvas is drawn pixelated (each screen
// pixel the canvas pixel under it), or smoothed as browsers draw images by default.
const std::string& TablePageHtml(bool smoothed = false);

}  // namespace marivo::app
