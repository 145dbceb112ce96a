// Reading-buddy groups. Plans arrive on sessions from other devices, so ids and lists are read with
// their types checked; every list may be empty (no buddies, no readers of a track).
#include "classes/buddies.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "programme/calendar.hpp"
#include "programme/course.hpp"
#include "roster/util.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::classes {
namespace {
using roster::strOf;
using roster::wholeOf;

// A child as the planner sees it: the track comes from the current group, `little` means an age of
// 6 or under, `mentor` means mentor_since is set, and `captain` means is_table_captain is exactly
// true.
struct Kid {
  std::string id, code, track;
  bool little = false, mentor = false, captain = false;
};

// The buddy leads the group, and `members()` always puts the buddy first, before the readers in
// their stored order.
struct Group {
  std::string buddy;
  std::vector<std::string> readers;
  std::string book;
  std::vector<std::string> members() const {
    std::vector<std::string> m{buddy};
    m.insert(m.end(), readers.begin(), readers.end());
    return m;
  }
};

using Pair = std::pair<std::string, std::string>;
// Puts the two ids in order, so (a, b) and (b, a) give the same set key.
Pair pairOf(const std::string& a, const std::string& b) { return a < b ? Pair{a, b} : Pair{b, a}; }

// MIXED_BC counts as INT; a group with no band falls back to B1.
std::string trackOfGroup(std::string_view group) {
  if (group == "MIXED_BC") return "INT";
  return programme::bandOfGroup(group).value_or("B1");
}
// Any value that is not a known band string reads as B1.
std::string trackValue(const Json& v) {
  return v.is_string() && programme::isBand(v.get<std::string>()) ? v.get<std::string>() : "B1";
}
// Ranks the bands B1 < B2 < INT < ADV; an unknown band ranks as 0, the same as B1.
int bandRank(std::string_view band) {
  static const char* order[] = {"B1", "B2", "INT", "ADV"};
  for (int i = 0; i < 4; ++i)
    if (band == order[i]) return i;
  return 0;
}

// A missing or non-whole age means the child is not little.
Kid kidOf(const Json& s) {
  Kid k;
  k.id = strOf(s, "student_id");
  k.code = strOf(s, "learner_code");
  k.track = trackOfGroup(strOf(s, "current_group"));
  auto age = wholeOf(s.is_object() ? s.value("age_years", Json(nullptr)) : Json(nullptr));
  k.little = age && *age <= 6;
  k.mentor = !strOf(s, "mentor_since").empty();
  k.captain = s.is_object() && s.value("is_table_captain", Json(false)) == true;
  return k;
}

// Who was together in the weeks before `week`, and the rules read from it.
class History {
 public:
  // Keeps only sessions from the two weeks before `week` (week − 2 and week − 1) that carry a plan
  // object. Every pair of members in each group is recorded for that week. Identical ids are not
  // paired, and repeats collapse in the set.
  History(const Json& sessions, long long week) : week_(week) {
    if (!sessions.is_array()) return;
    for (const Json& s : sessions) {
      auto w = wholeOf(s.is_object() ? s.value("week_number", Json(nullptr)) : Json(nullptr));
      if (!w || *w >= week || *w < week - 2) continue;
      if (!s.contains("buddy_plan") || !s["buddy_plan"].is_object()) continue;
      for (const Json& g : roster::arrOf(s["buddy_plan"], "groups")) {
        std::vector<std::string> m;
        if (!strOf(g, "buddy_id").empty()) m.push_back(strOf(g, "buddy_id"));
        for (const Json& r : roster::arrOf(g, "reader_ids"))
          if (r.is_string()) m.push_back(r.get<std::string>());
        for (size_t i = 0; i < m.size(); ++i)
          for (size_t j = i + 1; j < m.size(); ++j)
            if (m[i] != m[j]) weeks_[*w].insert(pairOf(m[i], m[j]));
      }
    }
  }
  // A week with no recorded plan counts as "not together".
  bool together(long long w, const std::string& a, const std::string& b) const {
    auto it = weeks_.find(w);
    return it != weeks_.end() && it->second.count(pairOf(a, b)) > 0;
  }
  // Together in each of the last two weeks: a third week running is blocked.
  bool blocked(const std::string& a, const std::string& b) const {
    // Being together only last week is not blocked; it only raises the cost (see `lastWeek`).
    return together(week_ - 1, a, b) && together(week_ - 2, a, b);
  }
  // Used as a soft penalty in the costs, not as a ban.
  bool lastWeek(const std::string& a, const std::string& b) const { return together(week_ - 1, a, b); }

 private:
  long long week_;
  std::map<long long, std::set<Pair>> weeks_;
};

// Holds the History by reference, so the History must outlive the planner; both entry points build
// it on the stack first.
struct Planner {
  std::map<std::string, Kid> kids;
  const History& hist;

  // An unknown id gets a blank child with track B1 that is neither mentor nor little, so lookups
  // never fail.
  const Kid& kid(const std::string& id) const {
    static const Kid none{"", "", "B1"};
    auto it = kids.find(id);
    return it == kids.end() ? none : it->second;
  }

  // Sorts by learner code, then rotates left by the week modulo the count, so a different child
  // leads each week. For example, 4 ids in week 6 give k = 2, so the third id comes first. The
  // double modulo keeps k in range for negative weeks (week −1 gives 3).
  std::vector<std::string> rotation(std::vector<std::string> ids, long long week) const {
    std::stable_sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) {
      return programme::compareCodes(kid(a).code, kid(b).code) < 0;
    });
    // An empty list rotates to itself (nothing to take a remainder of).
    if (ids.empty()) return ids;
    const long long n = static_cast<long long>(ids.size());
    const long long k = ((week % n) + n) % n;
    std::rotate(ids.begin(), ids.begin() + k, ids.end());
    return ids;
  }

  // Blocked with anyone in the group, buddy included.
  bool blockedWithGroup(const std::string& r, const Group& g) const {
    for (const auto& m : g.members())
      if (hist.blocked(r, m)) return true;
    return false;
  }

  // No cost means the group cannot take the reader: it already has 2 readers, or a pair in it is
  // blocked. A mentor buddy counts as ADV. The base is 0 for B1 with ADV or B2 with a non-ADV
  // buddy, else 5. A second reader adds 3 (ADV) or 20; mixed reader tracks add 4; each member met
  // last week adds 2. So a B2 reader joining an INT buddy who has one B2 reader costs 20.
  std::optional<int> cost(const std::string& r, const Group& g) const {
    if (g.readers.size() >= 2 || blockedWithGroup(r, g)) return std::nullopt;
    const Kid& b = kid(g.buddy);
    const std::string level = b.mentor ? "ADV" : b.track;
    const std::string t = kid(r).track;
    int c = ((t == "B1" && level == "ADV") || (t == "B2" && level != "ADV")) ? 0 : 5;
    if (g.readers.size() == 1) c += level == "ADV" ? 3 : 20;
    if (std::any_of(g.readers.begin(), g.readers.end(), [&](const std::string& x) { return kid(x).track != t; }))
      c += 4;
    for (const auto& m : g.members())
      if (hist.lastWeek(r, m)) c += 2;
    return c;
  }

  // Takes the cheapest allowed group among `among`. On a tie, the earlier index in `among` wins,
  // because only a strictly lower cost replaces it. Returns false when every group refuses.
  bool place(const std::string& r, std::vector<Group>& groups, const std::vector<size_t>& among) const {
    std::optional<size_t> best;
    int bestCost = 0;
    for (size_t i : among) {
      auto c = cost(r, groups[i]);
      if (c && (!best || *c < bestCost)) {
        best = i;
        bestCost = *c;
      }
    }
    if (!best) return false;
    groups[*best].readers.push_back(r);
    return true;
  }

  // Pairs a list among themselves; answers the ones left over.
  std::vector<std::string> pairUp(std::vector<std::string> list, std::vector<Group>& out) const {
    // Greedy: the first child in the list takes its cheapest partner later in the list that is not
    // blocked. The same track costs 1 (mixed pairs are preferred), and last week together adds 2.
    // A child with no allowed partner goes to `left`, and the list shrinks every pass.
    std::vector<std::string> left;
    while (!list.empty()) {
      const std::string first = list.front();
      std::optional<size_t> best;
      int bestCost = 0;
      for (size_t j = 1; j < list.size(); ++j) {
        if (hist.blocked(first, list[j])) continue;
        int c = (kid(first).track == kid(list[j]).track ? 1 : 0) + (hist.lastWeek(first, list[j]) ? 2 : 0);
        if (!best || c < bestCost) {
          best = j;
          bestCost = c;
        }
      }
      if (best) {
        out.push_back(Group{first, {list[*best]}, ""});
        // The partner is erased before the front. Its index is at least 1, so the front stays at 0
        // for the next erase.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*best));
      } else {
        left.push_back(first);
      }
      list.erase(list.begin());
    }
    return left;
  }

  // The group with the fewest readers among those with room and no blocked pair; first among equals.
  bool addToFewest(const std::string& r, std::vector<Group>& groups, size_t limit) const {
    // Allows up to 3 readers here, more than `place` allows. Only the first `limit` groups are
    // tried, which lets reconciliation restrict it to the kept groups.
    std::optional<size_t> best;
    for (size_t i = 0; i < limit && i < groups.size(); ++i) {
      if (groups[i].readers.size() >= 3 || blockedWithGroup(r, groups[i])) continue;
      if (!best || groups[i].readers.size() < groups[*best].readers.size()) best = i;
    }
    if (!best) return false;
    groups[*best].readers.push_back(r);
    return true;
  }

  // Little children go straight to A3. Buddies are mentors plus INT and ADV children. Their
  // rotated order is then stably sorted: mentors first, and captains ahead of non-captains with
  // the same mentor status. Readers are the non-mentor B1 and B2 children; INT and ADV non-mentors
  // are never readers.
  void suggest(const std::vector<std::string>& ids, long long week, std::vector<Group>& groups,
               std::vector<std::string>& a3) const {
    std::vector<std::string> big, buddies;
    for (const auto& id : ids) (kid(id).little ? a3 : big).push_back(id);
    for (const auto& id : big)
      if (kid(id).mentor || kid(id).track == "INT" || kid(id).track == "ADV") buddies.push_back(id);
    buddies = rotation(buddies, week);
    std::stable_sort(buddies.begin(), buddies.end(), [&](const std::string& a, const std::string& b) {
      const Kid &x = kid(a), &y = kid(b);
      if (x.mentor != y.mentor) return x.mentor;
      return x.captain && !y.captain && x.mentor == y.mentor;
    });
    std::vector<Group> made;
    for (const auto& b : buddies) made.push_back(Group{b, {}, ""});
    auto readersOf = [&](const char* track) {
      std::vector<std::string> r;
      for (const auto& id : big)
        if (!kid(id).mentor && kid(id).track == track) r.push_back(id);
      return rotation(r, week);
    };
    std::vector<size_t> mentorGroups, all;
    for (size_t i = 0; i < made.size(); ++i) {
      all.push_back(i);
      if (kid(made[i].buddy).mentor) mentorGroups.push_back(i);
    }
    std::vector<std::string> keptB1, aside;
    // B1 readers first try only mentor-led groups. Those left over are tried again after the B2
    // readers, among all groups.
    for (const auto& r : readersOf("B1"))
      if (!place(r, made, mentorGroups)) keptB1.push_back(r);
    std::vector<std::string> rest = readersOf("B2");
    rest.insert(rest.end(), keptB1.begin(), keptB1.end());
    for (const auto& r : rest)
      if (!place(r, made, all)) aside.push_back(r);
    // Buddies with no readers are set aside as `lonely` to be paired among themselves, and only
    // groups with readers are kept.
    std::vector<std::string> lonely;
    for (auto& g : made) {
      if (g.readers.empty())
        lonely.push_back(g.buddy);
      else
        groups.push_back(std::move(g));
    }
    // `pairUp` appends its new pairs to `groups`. So the leftover readers can then join any group,
    // pairs included. Readers who still do not fit, and unpaired buddies, end in A3.
    const std::vector<std::string> leftReaders = pairUp(aside, groups);
    const std::vector<std::string> leftBuddies = pairUp(lonely, groups);
    for (const auto& r : leftReaders)
      if (!addToFewest(r, groups, groups.size())) a3.push_back(r);
    a3.insert(a3.end(), leftBuddies.begin(), leftBuddies.end());
  }

  // Any B1 member makes it a B1 group.
  std::string bookOf(const Group& g) const {
    for (const auto& m : g.members())
      if (kid(m).track == "B1") return "B1";
    return "B2";
  }

  // Readers are sorted by code and each book is recomputed. Groups are ordered mentor-led first,
  // then by buddy band (highest first), then by buddy code. A3 is sorted by code.
  Json finish(std::vector<Group> groups, std::vector<std::string> a3) const {
    auto byCode = [&](const std::string& a, const std::string& b) {
      return programme::compareCodes(kid(a).code, kid(b).code) < 0;
    };
    for (auto& g : groups) {
      std::stable_sort(g.readers.begin(), g.readers.end(), byCode);
      g.book = bookOf(g);
    }
    std::stable_sort(groups.begin(), groups.end(), [&](const Group& x, const Group& y) {
      const Kid &a = kid(x.buddy), &b = kid(y.buddy);
      if (a.mentor != b.mentor) return a.mentor;
      if (bandRank(a.track) != bandRank(b.track)) return bandRank(a.track) > bandRank(b.track);
      return programme::compareCodes(a.code, b.code) < 0;
    });
    std::stable_sort(a3.begin(), a3.end(), byCode);
    Json out{{"groups", Json::array()}, {"with_a3", a3}};
    for (const auto& g : groups)
      out["groups"].push_back(Json{{"buddy_id", g.buddy}, {"reader_ids", g.readers}, {"book", g.book}});
    return out;
  }
};

// A missing or non-whole week is read as week 1.
long long weekArg(const Json& args) {
  auto w = wholeOf(args.is_object() ? args.value("week", Json(nullptr)) : Json(nullptr));
  return w ? *w : 1;
}

// Children with an empty id, or an id already seen, are skipped, so the first record wins. `order`
// keeps the input order for the rotations.
std::pair<std::map<std::string, Kid>, std::vector<std::string>> kidsOf(const Json& args) {
  std::map<std::string, Kid> kids;
  std::vector<std::string> order;
  for (const Json& s : roster::arrOf(args, "children")) {
    Kid k = kidOf(s);
    if (k.id.empty() || kids.count(k.id)) continue;
    order.push_back(k.id);
    kids.emplace(k.id, std::move(k));
  }
  return {std::move(kids), std::move(order)};
}

// Groups without a buddy are dropped, and so are non-string reader ids. The saved book is kept as
// given.
std::vector<Group> groupsOf(const Json& plan) {
  std::vector<Group> out;
  for (const Json& g : roster::arrOf(plan, "groups")) {
    if (strOf(g, "buddy_id").empty()) continue;
    Group x{strOf(g, "buddy_id"), {}, strOf(g, "book")};
    for (const Json& r : roster::arrOf(g, "reader_ids"))
      if (r.is_string()) x.readers.push_back(r.get<std::string>());
    out.push_back(std::move(x));
  }
  return out;
}

std::vector<std::string> idsOf(const Json& list) {
  std::vector<std::string> out;
  if (list.is_array())
    for (const Json& v : list)
      if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

// An empty book is left out of the output.
Json groupJson(const Group& g) {
  Json o{{"buddy_id", g.buddy}, {"reader_ids", g.readers}};
  if (!g.book.empty()) o["book"] = g.book;
  return o;
}

// Keeps every other field of the plan and replaces only groups and with_a3.
Json withGroups(const Json& plan, const std::vector<Group>& groups, const std::vector<std::string>& a3) {
  Json out = plan.is_object() ? plan : Json::object();
  out["groups"] = Json::array();
  for (const auto& g : groups) out["groups"].push_back(groupJson(g));
  out["with_a3"] = a3;
  return out;
}

}  // namespace

Json makeBuddyGroups(const Json& args) {
  auto [kids, order] = kidsOf(args);
  const long long week = weekArg(args);
  History hist(roster::arrOf(args, "history"), week);
  Planner p{std::move(kids), hist};
  std::vector<Group> groups;
  std::vector<std::string> a3;
  p.suggest(order, week, groups, a3);
  return p.finish(std::move(groups), std::move(a3));
}

// If the saved plan (groups and A3) covers exactly the children present, it is returned as it was,
// books included. An empty saved plan always gets replanned.
Json reconcileBuddyPlan(const Json& saved, const Json& args) {
  auto [kids, order] = kidsOf(args);
  const long long week = weekArg(args);
  History hist(roster::arrOf(args, "history"), week);
  const std::vector<Group> savedGroups = groupsOf(saved);
  const std::vector<std::string> savedA3 = idsOf(saved.is_object() ? saved.value("with_a3", Json(nullptr)) : Json());

  std::set<std::string> inSaved(savedA3.begin(), savedA3.end());
  for (const auto& g : savedGroups)
    for (const auto& m : g.members()) inSaved.insert(m);
  const std::set<std::string> present(order.begin(), order.end());
  if (!savedGroups.empty() || !savedA3.empty())
    if (inSaved == present) {
      Json out{{"groups", Json::array()}, {"with_a3", savedA3}};
      for (const auto& g : savedGroups) out["groups"].push_back(groupJson(g));
      return out;
    }

  Planner p{std::move(kids), hist};
  std::set<std::string> used;
  std::vector<Group> kept;
  std::vector<std::pair<std::set<std::string>, std::string>> fullBooks;
  // Each saved group is reduced to the members present and not yet used, with duplicates removed.
  // It is kept if at least 2 remain, or if it was a lone buddy who is still here. If the buddy has
  // gone, the highest-band member left leads, the first one on a tie.
  for (const auto& g : savedGroups) {
    const auto members = g.members();
    std::vector<std::string> here;
    for (const auto& m : members)
      if (present.count(m) && !used.count(m) && std::find(here.begin(), here.end(), m) == here.end()) here.push_back(m);
    const bool whole = here.size() == members.size();
    // A group that survives whole remembers its B1/B2 book. It is matched back by member set after
    // `finish`, which recomputes books.
    if (whole && (g.book == "B1" || g.book == "B2")) fullBooks.push_back({{here.begin(), here.end()}, g.book});
    if (here.size() < 2 && !(members.size() == 1 && here.size() == 1)) continue;
    std::string lead = g.buddy;
    if (std::find(here.begin(), here.end(), lead) == here.end()) {
      lead = here.front();
      for (const auto& m : here)
        if (bandRank(p.kid(m).track) > bandRank(p.kid(lead).track)) lead = m;
    }
    Group k{lead, {}, ""};
    for (const auto& m : here)
      if (m != lead) k.readers.push_back(m);
    for (const auto& m : here) used.insert(m);
    kept.push_back(std::move(k));
  }
  std::vector<std::string> a3;
  // Children who were in A3 and are still present stay there, in saved order.
  for (const auto& id : savedA3)
    if (present.count(id) && !used.count(id)) {
      a3.push_back(id);
      used.insert(id);
    }
  // The children still unplaced are planned fresh, in input order.
  std::vector<std::string> rest;
  for (const auto& id : order)
    if (!used.count(id)) rest.push_back(id);
  std::vector<Group> fresh;
  std::vector<std::string> freshA3;
  p.suggest(rest, week, fresh, freshA3);
  const size_t keptCount = kept.size();
  std::vector<Group> groups = std::move(kept);
  groups.insert(groups.end(), fresh.begin(), fresh.end());
  // Fresh A3 children who are not little may join only the kept groups (`limit` = keptCount); the
  // rest go to A3.
  for (const auto& id : freshA3)
    if (p.kid(id).little || !p.addToFewest(id, groups, keptCount)) a3.push_back(id);

  // Restores the saved book of every group whose members are unchanged, overriding the book worked
  // out from tracks.
  Json out = p.finish(std::move(groups), std::move(a3));
  for (Json& g : out["groups"]) {
    std::set<std::string> m{strOf(g, "buddy_id")};
    for (const Json& r : g["reader_ids"]) m.insert(r.get<std::string>());
    for (const auto& [members, book] : fullBooks)
      if (members == m) g["book"] = book;
  }
  return out;
}

// The target is "A3", "NEW" or a GROUP object with a buddy id. First the child is removed
// everywhere. A lone buddy's group disappears; otherwise the first reader takes over as buddy.
// Each group changed is rebooked from `tracks`, where a missing track counts as B1. Then the child
// is placed.
Result<Json> moveChild(const Json& plan, std::string_view child, const Json& target, const Json& tracks) {
  std::string kind, buddyId;
  if (target.is_string() && (target == "A3" || target == "NEW")) {
    kind = target.get<std::string>();
  } else if (target.is_object() && strOf(target, "kind") == "GROUP" && !strOf(target, "buddy_id").empty()) {
    kind = "GROUP";
    buddyId = strOf(target, "buddy_id");
  } else {
    return Error{"BAD_TARGET", "Choose where the child goes: A3, a new group or a group."};
  }
  const std::string id(child);
  if (id.empty()) return Error{"BAD_REQUEST", "Choose a child to move."};
  std::vector<Group> groups = groupsOf(plan);
  std::vector<std::string> a3 = idsOf(plan.is_object() ? plan.value("with_a3", Json(nullptr)) : Json());
  if (kind == "GROUP") {
    // Moving a buddy into its own group, or into a group not in the plan, leaves the plan
    // unchanged.
    if (buddyId == id) return plan;
    // A group that is not in the plan would lose the child: nothing moves.
    if (std::none_of(groups.begin(), groups.end(), [&](const Group& g) { return g.buddy == buddyId; })) return plan;
  }
  auto trackOf = [&](const std::string& m) {
    return trackValue(tracks.is_object() ? tracks.value(m, Json(nullptr)) : Json(nullptr));
  };
  auto rebook = [&](Group& g) {
    const auto m = g.members();
    g.book = std::any_of(m.begin(), m.end(), [&](const std::string& x) { return trackOf(x) == "B1"; }) ? "B1" : "B2";
  };
  for (auto it = groups.begin(); it != groups.end();) {
    bool changed = false;
    if (it->buddy == id) {
      if (it->readers.empty()) {
        it = groups.erase(it);
        continue;
      }
      it->buddy = it->readers.front();
      it->readers.erase(it->readers.begin());
      changed = true;
    }
    auto r = std::remove(it->readers.begin(), it->readers.end(), id);
    if (r != it->readers.end()) {
      it->readers.erase(r, it->readers.end());
      changed = true;
    }
    if (changed) rebook(*it);
    ++it;
  }
  a3.erase(std::remove(a3.begin(), a3.end(), id), a3.end());
  if (kind == "A3") {
    a3.push_back(id);
  } else if (kind == "NEW") {
    Group g{id, {}, ""};
    rebook(g);
    groups.push_back(std::move(g));
  } else {
    for (auto& g : groups)
      if (g.buddy == buddyId) {
        g.readers.push_back(id);
        rebook(g);
        break;
      }
  }
  return withGroups(plan, groups, a3);
}

// The first group where the child is a reader is changed: the child becomes buddy, the old buddy
// becomes the first reader, and the book stays. A child who is no reader leaves the plan
// unchanged.
Json makeBuddy(const Json& plan, std::string_view child) {
  std::vector<Group> groups = groupsOf(plan);
  for (auto& g : groups) {
    auto it = std::find(g.readers.begin(), g.readers.end(), child);
    if (it == g.readers.end()) continue;
    g.readers.erase(it);
    g.readers.insert(g.readers.begin(), g.buddy);
    g.buddy = std::string(child);
    return withGroups(plan, groups, idsOf(plan.value("with_a3", Json(nullptr))));
  }
  return plan;
}

// Only B1 or B2 is accepted. An unchanged book, or an unknown buddy, returns the plan as given.
Result<Json> setBook(const Json& plan, std::string_view buddyId, std::string_view book) {
  if (book != "B1" && book != "B2") return Error{"BAD_BOOK", "Choose the B1 or the B2 book."};
  std::vector<Group> groups = groupsOf(plan);
  for (auto& g : groups)
    if (g.buddy == buddyId) {
      if (g.book == book) return plan;
      g.book = std::string(book);
      return withGroups(plan, groups, idsOf(plan.value("with_a3", Json(nullptr))));
    }
  return plan;
}

// Unlike `withGroups`, this builds a new object, so any other fields of the plan are not carried
// over.
Json savedPlan(const Json& plan, bool edited, std::string_view now) {
  Json out{{"groups", Json::array()},
           {"with_a3", idsOf(plan.is_object() ? plan.value("with_a3", Json(nullptr)) : Json())},
           {"edited", edited},
           {"saved_at", std::string(now)}};
  for (const auto& g : groupsOf(plan)) out["groups"].push_back(groupJson(g));
  return out;
}

// Lists pairs in the plan who were together in both of the last two weeks, and buddies with no
// readers.
Json repeatsOf(const Json& plan, long long week, const Json& history) {
  History hist(history, week);
  Json repeats = Json::array(), alone = Json::array();
  for (const auto& g : groupsOf(plan)) {
    const auto m = g.members();
    for (size_t i = 0; i < m.size(); ++i)
      for (size_t j = i + 1; j < m.size(); ++j)
        if (hist.blocked(m[i], m[j])) repeats.push_back(Json{m[i], m[j]});
    if (g.readers.empty()) alone.push_back(g.buddy);
  }
  return Json{{"repeats", std::move(repeats)}, {"alone", std::move(alone)}};
}

// Mentors are always CIRCLE. Others take their band's shape, and CIRCLE is used when the band has
// no info. Each group's shapes follow `members()`, buddy first.
Json groupShapes(const Json& plan, const Json& tracks, const Json& mentors) {
  const auto mentorIds = idsOf(mentors);
  const std::set<std::string> isMentor(mentorIds.begin(), mentorIds.end());
  Json out = Json::array();
  for (const auto& g : groupsOf(plan)) {
    Json shapes = Json::array();
    for (const auto& m : g.members()) {
      if (isMentor.count(m)) {
        shapes.push_back("CIRCLE");
        continue;
      }
      const auto* band = programme::bandInfo(trackValue(tracks.is_object() ? tracks.value(m, Json(nullptr)) : Json()));
      shapes.push_back(band ? band->shape : "CIRCLE");
    }
    out.push_back(std::move(shapes));
  }
  return out;
}

// Sizes of 3 or more are labelled T1, T2…; anything else, a non-number included, is labelled P1,
// P2…. Trios are listed before pairs, each with its input index. For example, [2, 3, 2] gives T1
// (index 1), P1 (0), P2 (2).
Json groupLabels(const Json& sizes) {
  Json trios = Json::array(), pairs = Json::array();
  if (sizes.is_array())
    for (size_t i = 0; i < sizes.size(); ++i) {
      auto n = wholeOf(sizes[i]);
      Json& list = n && *n >= 3 ? trios : pairs;
      list.push_back(
          Json{{"index", i}, {"label", std::string(&list == &trios ? "T" : "P") + std::to_string(list.size() + 1)}});
    }
  for (Json& p : pairs) trios.push_back(std::move(p));
  return trios;
}

// A count under 1 is treated as 1. Up to 15 it uses ceil(n / 5) columns: 12 gives 3 columns and 4
// rows at scale 1. Above 15 it uses 4 columns: 30 gives 8 rows and scale min(0.9, 5 / 8) = 0.625.
Json boardGrid(long long n) {
  if (n < 1) n = 1;
  auto ceilDiv = [](long long a, long long b) { return (a + b - 1) / b; };
  if (n <= 15) {
    const long long columns = ceilDiv(n, 5);
    return Json{{"columns", columns}, {"rows", ceilDiv(n, columns)}, {"scale", 1}};
  }
  const long long rows = ceilDiv(n, 4);
  return Json{{"columns", 4}, {"rows", rows}, {"scale", std::min(0.9, 5.0 / static_cast<double>(rows))}};
}

// Items alternate between the halves: even positions go to A1, odd ones to A2.
Json checkHalves(const Json& list) {
  Json out{{"A1", Json::array()}, {"A2", Json::array()}};
  if (list.is_array())
    for (size_t i = 0; i < list.size(); ++i) out[i % 2 == 0 ? "A1" : "A2"].push_back(list[i]);
  return out;
}

namespace {
// Works on code points, so a multi-byte letter is never cut. The first name stops at the first
// space, tab, line break or no-break space.
std::string firstName(std::string_view name) {
  const std::string t = text::trim(name);
  const auto cps = text::decodeUtf8(t);
  std::vector<char32_t> first;
  for (char32_t c : cps) {
    if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0xA0) break;
    first.push_back(c);
  }
  return text::encodeUtf8(first);
}

// A plan that is not an object, or has no buddy_reading block, leaves the corner on. Two adults
// turn it off. Otherwise the first buddy_reading block decides, and only a quiet_corner of exactly
// false turns it off.
bool quietCornerOn(const Json& plan) {
  if (!plan.is_object()) return true;
  if (strOf(plan, "staff_mode") == "2_ADULTS") return false;
  for (const Json& b : roster::arrOf(plan, "blocks"))
    if (strOf(b, "block_type") == "buddy_reading") {
      const Json content = b.value("content", Json(nullptr));
      return !(content.is_object() && content.value("quiet_corner", Json(nullptr)) == false);
    }
  return true;
}
}  // namespace

// Gives null when there is no session, in the week-1 baseline mode, or when the quiet corner is
// off. The plan argument wins over the session's club_plan. The queue order is kept, skipping
// repeats and ids not on the roster.
Json checkInLists(const Json& args) {
  const Json session = args.is_object() ? args.value("session", Json(nullptr)) : Json(nullptr);
  if (!session.is_object() || strOf(session, "mode") == "WEEK1_BASELINE") return nullptr;
  Json plan = args.value("plan", Json(nullptr));
  if (!plan.is_object()) plan = session.value("club_plan", Json(nullptr));
  if (!quietCornerOn(plan)) return nullptr;
  std::map<std::string, const Json*> roster;
  for (const Json& s : roster::arrOf(args, "roster"))
    if (!strOf(s, "student_id").empty()) roster.emplace(strOf(s, "student_id"), &s);
  Json list = Json::array();
  std::set<std::string> seen;
  for (const Json& id : roster::arrOf(session, "scheduled_assessment_queue")) {
    if (!id.is_string()) continue;
    const std::string sid = id.get<std::string>();
    auto it = roster.find(sid);
    if (it == roster.end() || !seen.insert(sid).second) continue;
    const std::string whole = text::trim(strOf(*it->second, "display_name"));
    const std::string first = firstName(whole);
    bool clash = false;
    // A first name shared, ignoring case, with another active child on the roster makes this child
    // show by full name.
    for (const auto& [oid, other] : roster)
      if (oid != sid && other->value("active", Json(false)) == true &&
          text::toLower(firstName(strOf(*other, "display_name"))) == text::toLower(first))
        clash = true;
    list.push_back(Json{{"student_id", sid}, {"name", clash ? whole : first}});
  }
  return checkHalves(list);
}

// Sessions are sorted by date, then by id, in UTF-16 order. The first KEEP or STOP in that order
// is the decision. The start is the earliest week with a rating or a plan. A review is due when
// there is no decision and there are 4 distinct rated weeks, or 4 weeks have passed since the
// start (start 3, week 7).
Json buddyTrialStatus(const Json& sessions, long long week) {
  std::vector<const Json*> sorted;
  if (sessions.is_array())
    for (const Json& s : sessions)
      if (s.is_object()) sorted.push_back(&s);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Json* a, const Json* b) {
    if (int c = text::compareUtf16(strOf(*a, "session_date"), strOf(*b, "session_date")); c != 0) return c < 0;
    return text::compareUtf16(strOf(*a, "class_session_id"), strOf(*b, "class_session_id")) < 0;
  });
  Json log = Json::array();
  std::set<long long> weeks;
  Json decision = nullptr;
  std::optional<long long> start;
  for (const Json* s : sorted) {
    const std::string rating = strOf(s->value("buddy_trial", Json(nullptr)), "rating");
    const bool rated = rating == "MOSTLY" || rating == "HALF" || rating == "FEW";
    auto w = wholeOf(s->value("week_number", Json(nullptr)));
    if (rated) {
      log.push_back(Json{{"class_session_id", strOf(*s, "class_session_id")}, {"rating", rating}});
      if (w) weeks.insert(*w);
    }
    const bool planned = s->contains("buddy_plan") && (*s)["buddy_plan"].is_object();
    if ((rated || planned) && w && (!start || *w < *start)) start = *w;
    const std::string d = strOf(s->value("buddy_review", Json(nullptr)), "decision");
    if (decision.is_null() && (d == "KEEP" || d == "STOP")) decision = d;
  }
  const long long n = static_cast<long long>(weeks.size());
  const bool due = decision.is_null() && (n >= 4 || (start && week - *start >= 4));
  return Json{{"log", std::move(log)},
              {"weeks", n},
              {"start_week", start ? Json(*start) : Json(nullptr)},
              {"decision", decision},
              {"due", due}};
}

}  // namespace vrd::classes
