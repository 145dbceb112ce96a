// Class notes: the tag vocabulary and its suggestions, the note records a teacher writes in class,
// the follow-up checks they ask for ("To check today", launch runs, cancelling, settling), the
// block in hand and whose children a seat looks after.
#pragma once
#include <string>
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::assess {

using Json = text::Json;

// A sound id as tags name it: c_k → ck, without _long/_short/_voiced/_unvoiced.
std::string tagSound(std::string_view soundId);
// { id, label, signal, domains, subtests, items: { letters, phonemes, words, grammar } }, or null.
Json tagDefinition(std::string_view id);
std::string tagLabel(std::string_view id);
Json tagSuggestions(std::string_view signal, const Json& context);
Json lessonSoundsFor(const Json& tracks, const Json& sessionLesson, const Json& perTrack);
// The words the week puts in front of the tracks: for each track, the words of its phonics team's unit
// lesson that week (blend, sound-box and tricky words; with a cohort and a week), then the season lesson's
// (lessons: {track: season lesson or null}) station words and its game tier's real words, INT and ADV
// sharing the game's INT_ADV tier. Trimmed, lower-cased, each once, in track order.
Json lessonWordsFor(const Json& tracks, const Json& lessons, const Json& cohort = nullptr, const Json& week = nullptr);
Json summariseTags(const Json& ids);
Result<Json> makeClassNotes(const Json& draft, const Json& context, const Json& ids);
// The phone's sentence after saving, or null when the check opens at once.
Json noteConfirmation(const Json& draft, const Json& names);

Json checksForSession(const Json& notes, const Json& session, long long offsetMinutes);
Json triggeredNotes(const Json& notes, std::string_view sessionId);
Json launchRouteFor(const Json& note, std::string_view sessionId);
// The first note's route carrying the run of up to 12 notes.
Json launchRunRoute(const Json& notes, std::string_view sessionId);
// { ids, at, label } from an address's query, or null when it is not a valid run.
Json readLaunchRun(const Json& query);
// The route of the next note of the run still waiting, or null when the run ends.
Json nextInRun(const Json& query, const Json& notes);
Json leaveRun(const Json& query);
Json cancelTrigger(const Json& note, const std::string& now);
Json settleTriggers(const Json& notes, const Json& assessments, const Json& checks);
// { what, who } describing one "To check today" entry.
Json checkEntryTexts(const Json& entry, const Json& note);

Json blockListOf(const Json& timeline);
Json seatFocus(const Json& entry, std::string_view seat, std::string_view staffMode);
std::string focusLabel(const Json& focus);
Json splitByFocus(const Json& children, const Json& focus, const Json& halves);

}  // namespace vrd::assess
