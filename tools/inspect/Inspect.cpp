/*
 * Reads one picture as if it were a live game window and reports what the screen shows and what
 * the engine would do. InspectPicture builds a simulated desktop around the picture, finds the
 * game area, reads the screen once and passes the result to Decide. The readers and the engine
 * keep state outside these functions, so it is reset before and after, and inspections must run
 * one at a time. ToJson turns the finished result into text.
 */
#include "tools/inspect/Inspect.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/Engine.h"
#include "platform/sim/SimDesktop.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"
#include "screen/PageScaleSearch.h"
#include "screen/TextRecog.h"
#include "settings/Settings.h"

namespace kelvora::inspect {

namespace {

// One sweep of the unlocked search covers the window in six calls.
constexpr int kSweepCalls = 6;

// The engine's answer for a screen seen for the first time.
void Decide(InspectResult& result) {
  EngineState& e = TheEngineState();
  // A search still running could change the engine's state during the clearing below. If the wait
  // fails, the result carries no decision.
  if (!WaitForSearch()) return;
  // Without this, a screen equal to the last one searched might not count as new.
  e.lastSearchedSignature.clear();
  e.handAtLastSearch.clear();
  Engine engine;  // no decision yet
  const EngineOptions options{TheSettings().alwayssplit, TheSettings().usepowerups};
  // Comparing this count after the first call shows whether that call started a background search.
  const auto searches = e.searchesStarted.load();
  Decision d = engine.DecideMove(result.signature, result.hand, result.pickSpots, options);
  result.decision = d.actions;
  if (e.searchesStarted.load() != searches) {
    if (!WaitForSearch()) return;
    // The first call only started the search; asking again with the same screen collects its
    // answer. If the wait fails, the first answer stands.
    d = engine.DecideMove(result.signature, result.hand, result.pickSpots, options);
    result.decision = d.actions;
    // After a search, target.x carries the special code, while for a lone target action the target
    // is the point to click.
    result.special = d.target.x;
  }
  if (result.decision == ActionList{kActionTarget}) result.target = d.target;
}

// A folder of its own for the executable's files (rank.bmp), removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // A name no other run has (create_directory fails on one that exists), on every system.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::random_device random;
    // A name already taken returns false without an error, so another number is tried; a real
    // error ends the loop and leaves the path empty.
    for (int attempt = 0; !ec && attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path dir = base / ("kelvora-inspect-" + std::to_string(random()));
      if (std::filesystem::create_directory(dir, ec)) path_ = dir.generic_string();
    }
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the folder while the other object still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

using Json = nlohmann::ordered_json;

Json PointJson(Point p) {
  return Json::array({p.x, p.y});
}

}  // namespace

InspectResult InspectPicture(const DibImage& picture) {
  InspectResult result;
  const std::int32_t w = picture.Width(), h = picture.Height();
  // An empty picture gives the default result before any state is touched.
  if (w <= 0 || h <= 0) return result;
  TempFolder folder;
  // The desktop is at least one pixel larger than the window each way: 2560x1440 gives 2561x1441,
  // while a small picture gets 1920x1080.
  SimDesktop desk(std::max(w + 1, 1920), std::max(h + 1, 1080));
  desk.SetExecutableDir(folder.Path().empty() ? std::string("/nonexistent/") : folder.Path() + "/");
  // Declared after folder and desk, so it ends first, and the folder is removed last.
  ScopedPlatform scoped(desk.AsPlatform());
  ResetScreenState();
  ResetLearningState();
  // A screenshot may show the page drawn at a device scale; one picture may take the time.
  SeekScaledPages(true);

  SimWindow window;
  window.title = "Marivo";
  window.className = "marivo-table";
  window.rect = {0, 0, w, h};
  window.picture = std::make_unique<DibImage>();
  // The window owns its picture, so the caller's is copied and stays unchanged.
  window.picture->CopyFrom(picture);
  const WindowId id = desk.AddWindow(std::move(window));
  desk.SetForeground(id);

  {
    // The inner block ends the screen's life before the states it works with are reset.
    GameScreen screen;
    bool found = false;
    for (int i = 0; i < kSweepCalls && !found; ++i) found = screen.FindGameArea();
    if (found) {
      const ScreenReading reading = screen.ReadScreenState();
      result.signature = reading.signature;
      result.kind = reading.screenKind;
      result.origin = reading.origin;
      if (reading.screenKind == kScreenTable) {
        result.hand = reading.hand;
        result.pickSpots = reading.pickSpots;
      }
      if (IsGameOver(result.signature)) {
        // A negative reading is reported as 0.
        result.tokens = std::max(0, screen.ReadTokensWon());
        result.score = std::max(0, screen.ReadScore());
      }
      Decide(result);
    }
    TheScreenState().rankPicture.reset();
  }
  ResetScreenState();
  // The count of widened parts runs on over inspections (the accuracy test reads it).
  const std::uint64_t widened = TheCaptureState().partsWidened;
  // Replaces the whole capture state, which is why the count was saved above and is put back
  // below.
  TheCaptureState() = CaptureState{};
  TheCaptureState().partsWidened = widened;
  return result;
}

// The ordered JSON type keeps the keys in the order they are added here.
std::string ToJson(const InspectResult& r) {
  Json hand = Json::array();
  for (const Card& card : r.hand) hand.push_back({{"rank", card.rank}, {"extra", card.extraCard}});
  Json spots = Json::array();
  for (const Point& p : r.pickSpots) spots.push_back(PointJson(p));
  Json json;
  json["kind"] = r.kind;
  json["origin"] = PointJson(r.origin);
  json["signature"] = r.signature;
  json["hand"] = std::move(hand);
  json["tokens"] = r.tokens;
  json["score"] = r.score;
  json["pickSpots"] = std::move(spots);
  // Set as an array first, so an empty decision prints as [] and not as null.
  json["decision"] = Json::array();
  for (const auto action : r.decision) json["decision"].push_back(action);
  json["special"] = r.special ? Json(*r.special) : Json(nullptr);
  json["target"] = r.target ? PointJson(*r.target) : Json(nullptr);
  return json.dump();
}

}  // namespace kelvora::inspect
