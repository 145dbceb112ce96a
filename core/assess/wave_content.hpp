// The big assessment's built-in content (three timed forms, intro and praise scripts) and the
// start-up check of its own rules on top of the placement check's rules for each form's gate.
#pragma once
#include "text/json.hpp"

namespace vrd::assess {

using Json = text::Json;

inline constexpr const char* kWaveContentPath = "assess/ig_en_wave_tarl_egra_v1.json";
inline constexpr const char* kWaveContentBroken = "The big assessment forms did not load. Update the app.";

// The embedded set, parsed once (null when unreadable).
const Json& waveContent();
// [{ path, message }] for every rule the set breaks; empty when it can be used. content null = built-in.
Json waveContentProblems(const Json& content);
// The gate of a form as a placement form: its paragraph, words and letters, and the passage as its story.
Json gateForm(const Json& form);

}  // namespace vrd::assess
