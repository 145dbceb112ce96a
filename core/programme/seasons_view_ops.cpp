// The lessons browser's and the mission-card pages' views in the core's table; each answers from the
// shipped season library and fails with its refusal when the library cannot start.
#include "api/registry.hpp"
#include "programme/seasons_view.hpp"

namespace vrd::programme {
namespace {
using api::Args;

const SeasonLibrary& library() {
  const Result<SeasonLibrary>& lib = shippedSeasonLibrary();
  if (!lib.ok()) api::fail(lib.error().code, lib.error().message);
  return lib.value();
}

VRD_OP("programme.curriculumView", 3, 3, "(config, week, request)", [](const Args& a) -> Json {
  return curriculumView(library(), a.at(0), a.at(1), a.at(2).is_object() ? a.at(2) : Json::object());
});
VRD_OP("programme.weekMissionCards", 2, 2, "(config, week)",
       [](const Args& a) -> Json { return weekMissionCards(library(), a.at(0), a.at(1)); });
VRD_OP("programme.missionCardsFor", 2, 3, "(pack, lessons, tracks = null)", [](const Args& a) -> Json {
  auto r = missionCardsFor(library(), a.at(0), a.at(1), a.at(2));
  if (!r.ok()) api::fail(r.error().code, r.error().message);
  return r.value();
});

}  // namespace
}  // namespace vrd::programme
