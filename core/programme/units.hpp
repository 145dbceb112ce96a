// The phonics course's units and unit lessons: which unit a team is in, a lesson's skills, quiz
// texts and quiz selection; word chains, alien-word boxes, sound labels, lesson codes and Igbo letters.
#pragma once
#include <string>
#include <vector>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::programme {

using Json = text::Json;

// INTRO, G1W1 … G7W4.
const std::vector<std::string>& unitCodes();
int unitIndex(const std::string& unit);  // 0-based, -1 for anything else
bool isUnit(const std::string& code);
bool isReviewUnit(const std::string& unit);
// {unit, lesson_number} or null.
Json unitForWeek(const Json& cohort, const std::string& team, const Json& week);
Json unitLessonFor(const Json& lessons, const Json& cohort, const std::string& team, const Json& week);
const Json& builtinUnitLessons();
// The lesson record of a unit in a lesson list, or null.
Json lessonOfUnit(const Json& lessons, const std::string& unit);

// BLEND_CVC / BLEND_CCVC, then CODA_… when two or more boxes follow the last vowel.
std::vector<std::string> blendSkills(const Json& wordRecord);
Json unitSkills(const Json& lesson, const Json& bank);
// The skill id, prompt and answer hint a quiz item's kind gives (the item's own texts win).
Result<Json> quizItemTexts(const Json& item, const Json& bank);
Json pickQuiz(const Json& lesson, long long n, double seed);
// mulberry32 draws for a seed, as the pages' generator gives them.
std::vector<double> mulberry32(double seed, size_t count);

// Word chains.
std::vector<std::string> displayBoxes(const Json& word);
Result<Json> chainStep(const Json& words, long long index);
double chainWidthEm(const Json& frame);

// Alien words and sound labels.
std::vector<std::string> alienBoxes(const std::string& word);
Json displayWordOf(const std::vector<std::string>& boxes);
std::string soundLabelId(const std::string& label);

// Lesson codes: "SA-F1-L03", "SB-L07".
Result<std::string> lessonCode(const std::string& season, const std::string& band, const std::string& lesson);
Result<std::string> seasonLessonCode(const std::string& season, const std::string& lesson);
Json parseLessonCode(const std::string& text);

// Igbo letters. Positions count UTF-16 units, as a text field's selection does.
Result<Json> insertIgboLetter(const std::string& value, double start, double end, const std::string& letter);
bool hasIgboDots(const std::string& text);

}  // namespace vrd::programme
