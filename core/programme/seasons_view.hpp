// What the lessons browser and the mission-card pages show, worked out from the season library so
// the pages only lay it out: which level, season and lesson a request opens, this week's lesson of
// every level, and which mission cards a week or a print request names.
#pragma once
#include <string>

#include "programme/seasons.hpp"

namespace vrd::programme {

// request = {level?, lesson?, pack?} as the page's query gives them; week = this week's number or
// null. Answers the picked level, season and lesson with their pickers, this week's lessons, the
// lesson itself, its red alert texts and its mission cards.
Json curriculumView(const SeasonLibrary& lib, const Json& config, const Json& week, const Json& request);

// The week's INT and ADV mission cards, each from the lesson its track teaches that week, and the
// print page's query that names exactly those cards.
Json weekMissionCards(const SeasonLibrary& lib, const Json& config, const Json& week);

// The cards a print request names: every INT and ADV card of the lessons, or, when `tracks` pairs
// one track with each lesson, only that track's card of it; otherwise only the tracks listed.
Result<Json> missionCardsFor(const SeasonLibrary& lib, const Json& pack, const Json& lessons, const Json& tracks);

}  // namespace vrd::programme
