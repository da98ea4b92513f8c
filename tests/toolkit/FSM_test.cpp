/*
 * Checks the state machine template: the order of callbacks and observers in a change, the
 * transition rules, changes made from inside a callback, and what remains after an error. Recorder
 * wraps a machine with four states and writes down what it calls, and StartAt brings it to a
 * starting state with an empty record. The first change of a machine follows rules of its own, so
 * tests of ordinary changes have to get past it first.
 */
#include "toolkit/FSM.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace fsm_test {

// Idle has the value 0, which is the state a machine counts as leaving on its first change.
enum class Phase : std::int32_t { Idle, Loading, Starting, Playing };

// Supplies the state names in the machine's error messages; it must stay in the enum's namespace
// to be found from the template.
std::string_view ToString(Phase p) {
    switch (p) {
        case Phase::Idle:
            return "Idle";
        case Phase::Loading:
            return "Loading";
        case Phase::Starting:
            return "Starting";
        case Phase::Playing:
            return "Playing";
    }
    // Reached for a value outside the enumerators, as a cast could make.
    return "?";
}

using Machine = Tovani::Utils::FSM<Phase>;

// A machine with every state added, recording each callback as "<kind> <state>".
struct Recorder {
    Machine fsm;
    std::vector<std::string> calls;

    // The lambdas keep a pointer to this object, so a Recorder must not be copied or moved. They
    // copy the name, because the local string ends with its pass of the loop.
    Recorder() {
        for (Phase p : {Phase::Idle, Phase::Loading, Phase::Starting, Phase::Playing}) {
            std::string name(ToString(p));
            fsm.AddState(p)
                .SetEnter([this, name] { calls.push_back("enter " + name); })
                .SetUpdate([this, name] { calls.push_back("update " + name); })
                .SetExit([this, name] { calls.push_back("exit " + name); });
        }
        // Upper-case entries come from the machine's events, lower-case ones from a state's own
        // callbacks, so a record shows how the two interleave.
        fsm.EnteredState.Add([this](Phase p) { calls.push_back("Entered " + std::string(ToString(p))); });
        fsm.ExitedState.Add([this](Phase p) { calls.push_back("Exited " + std::string(ToString(p))); });
    }
    // Past the unchecked first change, with the record cleared.
    void StartAt(Phase p) {
        fsm.ChangeState(p);
        calls.clear();
    }
};

using Calls = std::vector<std::string>;

TEST(FSM, FirstChangeRunsNoOpExitOfZeroStateAndIsNeverRefused) {
    Machine fsm;
    std::vector<Phase> exited;
    int idleEnters = 0;
    fsm.AddState(Phase::Idle).SetEnter([&] { ++idleEnters; });
    fsm.AddState(Phase::Loading);
    fsm.AddState(Phase::Playing);
    fsm.SetTransitionRule(Phase::Idle, Phase::Loading);  // the zero state has a rule not naming the target
    fsm.ExitedState.Add([&](Phase p) { exited.push_back(p); });

    // Idle's rule names Loading alone, yet this passes because it is the first change.
    fsm.ChangeState(Phase::Playing);
    EXPECT_EQ(fsm.CurrentState(), Phase::Playing);
    EXPECT_EQ(fsm.PreviousState(), Phase::Idle);
    EXPECT_EQ(idleEnters, 0);
    // Observers hear Idle being left although it was never entered.
    EXPECT_EQ(exited, std::vector<Phase>{Phase::Idle});

    // The rule is checked from now on.
    fsm.ChangeState(Phase::Idle);  // Playing has no rules
    // Idle is now properly entered, so its rule applies and refuses Playing.
    EXPECT_THROW(fsm.ChangeState(Phase::Playing), engine::ArgumentException);
}

TEST(FSM, FirstChangeToTheZeroStateEntersIt) {
    Recorder r;
    r.fsm.SetTransitionRule(Phase::Idle, Phase::Loading);
    r.fsm.ChangeState(Phase::Idle);
    // There is no "exit Idle" entry: the state's own exit is skipped on the first change, while
    // the observers are still told. The change to itself passes although the rule names only
    // Loading.
    EXPECT_EQ(r.calls, (Calls{"Exited Idle", "enter Idle", "Entered Idle"}));
    EXPECT_EQ(r.fsm.CurrentState(), Phase::Idle);
}

TEST(FSM, ChangeRunsExitThenEnterWithObserversInOrder) {
    Recorder r;
    r.StartAt(Phase::Loading);
    r.fsm.ChangeState(Phase::Starting);
    EXPECT_EQ(r.calls, (Calls{"exit Loading", "Exited Loading", "enter Starting", "Entered Starting"}));
    EXPECT_EQ(r.fsm.CurrentState(), Phase::Starting);
    EXPECT_EQ(r.fsm.PreviousState(), Phase::Loading);
}

// One row of the rules table: the rules as origin and target pairs, then the change to try. The
// name becomes part of the test's name, so it must be unique and free of spaces.
struct RuleCase {
    const char* name;
    std::vector<std::pair<Phase, Phase>> rules;
    Phase from, to;
    bool allowed;
};

class FSMRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FSMRules, AcceptsOrRefusesWithoutSideEffects) {
    const RuleCase& c = GetParam();
    Recorder r;
    for (auto [o, t] : c.rules) r.fsm.SetTransitionRule(o, t);
    r.StartAt(c.from);  // the first change is never checked
    // Kept for the refusal branch, where the previous state must be the same before and after the
    // attempt.
    Phase previous = r.fsm.PreviousState();

    if (c.allowed) {
        r.fsm.ChangeState(c.to);
        std::string from(ToString(c.from)), to(ToString(c.to));
        EXPECT_EQ(r.calls, (Calls{"exit " + from, "Exited " + from, "enter " + to, "Entered " + to}));
        EXPECT_EQ(r.fsm.CurrentState(), c.to);
        EXPECT_EQ(r.fsm.PreviousState(), c.from);
    } else {
        // Caught by hand because the message is checked too. FAIL returns from the test, so an
        // accepted change does not go on to the checks below.
        try {
            r.fsm.ChangeState(c.to);
            FAIL() << "change was accepted";
        } catch (const engine::ArgumentException& e) {
            EXPECT_EQ(std::string(e.what()), "Transition from " + std::string(ToString(c.from)) + " to " +
                                                 std::string(ToString(c.to)) + " is not allowed.");
        }
        // An empty record shows that the rule is checked before the old state's exit runs.
        EXPECT_TRUE(r.calls.empty());
        EXPECT_EQ(r.fsm.CurrentState(), c.from);
        EXPECT_EQ(r.fsm.PreviousState(), previous);
    }
}

// A state without rules may go anywhere, itself included. One rule is enough to restrict it to its
// named targets, and then a change to itself needs a rule as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, FSMRules,
    ::testing::Values(
        RuleCase{"NamedTarget", {{Phase::Idle, Phase::Loading}}, Phase::Idle, Phase::Loading, true},
        RuleCase{"UnnamedTarget", {{Phase::Idle, Phase::Loading}}, Phase::Idle, Phase::Playing, false},
        RuleCase{"OneOfSeveral",
                 {{Phase::Idle, Phase::Loading}, {Phase::Idle, Phase::Starting}},
                 Phase::Idle,
                 Phase::Starting,
                 true},
        RuleCase{"RulelessStateGoesAnywhere",
                 {{Phase::Idle, Phase::Loading}},
                 Phase::Playing,
                 Phase::Starting,
                 true},
        RuleCase{"SelfWithoutRules", {}, Phase::Idle, Phase::Idle, true},
        RuleCase{"SelfWithRuleToSelf", {{Phase::Idle, Phase::Idle}}, Phase::Idle, Phase::Idle, true},
        RuleCase{"SelfWithOtherRules", {{Phase::Idle, Phase::Loading}}, Phase::Idle, Phase::Idle, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FSM, CanTransitionToOnlyNamesExplicitRules) {
    Machine fsm;
    for (Phase p : {Phase::Idle, Phase::Loading, Phase::Starting, Phase::Playing}) fsm.AddState(p);
    fsm.SetTransitionRule(Phase::Loading, Phase::Starting);
    fsm.SetTransitionRule(Phase::Loading, Phase::Starting);  // stored once
    fsm.ChangeState(Phase::Playing);

    // A rule-less state accepts every change, yet no target is "explicitly allowed".
    for (Phase p : {Phase::Idle, Phase::Loading, Phase::Starting, Phase::Playing}) {
        EXPECT_FALSE(fsm.CanTransitionTo(p)) << ToString(p);
    }
    // Allowed because Playing has no rules. The answers below change with it, since the question
    // is asked from the current state.
    fsm.ChangeState(Phase::Loading);
    EXPECT_TRUE(fsm.CanTransitionTo(Phase::Starting));
    EXPECT_FALSE(fsm.CanTransitionTo(Phase::Playing));
}

TEST(FSM, NestedChangeFromEnterCompletesInside) {
    Recorder r;
    r.StartAt(Phase::Playing);
    // Replaces the enter callback of a state that was already added; the other callbacks stay.
    Machine::StateFunctionHelper(Phase::Starting, r.fsm).SetEnter([&] {
        r.calls.push_back("enter Starting");
        r.fsm.ChangeState(Phase::Loading);
    });

    r.fsm.ChangeState(Phase::Starting);
    // The inner change runs to its end first and announces Loading. The outer one then resumes and
    // announces the current state, which is Loading by now, so that entry comes twice and "Entered
    // Starting" is missing.
    EXPECT_EQ(r.calls, (Calls{"exit Playing", "Exited Playing", "enter Starting", "exit Starting",
                              "Exited Starting", "enter Loading", "Entered Loading", "Entered Loading"}));
    EXPECT_EQ(r.fsm.CurrentState(), Phase::Loading);
    EXPECT_EQ(r.fsm.PreviousState(), Phase::Starting);

    r.calls.clear();
    // The outer change must not put Starting's update back when it resumes.
    r.fsm.Update();
    EXPECT_EQ(r.calls, Calls{"update Loading"});
}

TEST(FSM, UpdateRunsTheCallbackCachedAtEntry) {
    Recorder r;
    r.fsm.Update();  // before the first change: the shared no-op
    EXPECT_TRUE(r.calls.empty());

    r.StartAt(Phase::Loading);
    // Set while Loading is current, so the machine goes on using the update it took at entry.
    Machine::StateFunctionHelper(Phase::Loading, r.fsm).SetUpdate([&] { r.calls.push_back("new update"); });
    r.fsm.Update();
    EXPECT_EQ(r.calls, Calls{"update Loading"});

    r.fsm.ChangeState(Phase::Loading);  // re-entry picks the new callback up
    r.calls.clear();
    r.fsm.Update();
    EXPECT_EQ(r.calls, Calls{"new update"});
}

TEST(FSM, AddingAStateTwiceFailsAndKeepsItsCallbacks) {
    Recorder r;
    try {
        r.fsm.AddState(Phase::Loading);
        FAIL() << "duplicate was accepted";
    } catch (const engine::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: Loading");
    }
    // The refused second AddState must leave the first registration whole, which the enter and
    // update entries below show.
    r.StartAt(Phase::Idle);
    r.fsm.ChangeState(Phase::Loading);
    r.fsm.Update();
    EXPECT_EQ(r.calls,
              (Calls{"exit Idle", "Exited Idle", "enter Loading", "Entered Loading", "update Loading"}));
}

TEST(FSM, ChangeToAStateNeverAddedChangesNothing) {
    Machine fsm;
    int exits = 0;
    fsm.AddState(Phase::Idle).SetExit([&] { ++exits; });
    fsm.AddState(Phase::Playing);
    // A rule may name a state that was not added; the error comes later, with the change itself.
    fsm.SetTransitionRule(Phase::Idle, Phase::Loading);
    EXPECT_FALSE(fsm.ContainsState(Phase::Starting));

    // A failed first change does not count as the first, so the next one is still free of rules.
    EXPECT_THROW(fsm.ChangeState(Phase::Starting), engine::ArgumentException);
    // Still before the first change: Playing is accepted although Idle's rule does not name it.
    fsm.ChangeState(Phase::Playing);
    EXPECT_EQ(fsm.CurrentState(), Phase::Playing);

    fsm.ChangeState(Phase::Idle);
    try {
        fsm.ChangeState(Phase::Loading);  // allowed by the rule, but never added
        FAIL() << "change was accepted";
    } catch (const engine::ArgumentException& e) {
        // The rule lets this change through, so the message is about the missing state and not
        // about the transition.
        EXPECT_STREQ(e.what(), "State Loading was never added to the state machine.");
    }
    // Leaving Idle on the first change skipped its exit, and the failed change stopped before
    // reaching it.
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(fsm.CurrentState(), Phase::Idle);
    EXPECT_EQ(fsm.PreviousState(), Phase::Playing);
}

TEST(FSM, ErrorInEnterLeavesTheNewStateCurrentWithoutEnteredState) {
    Recorder r;
    r.StartAt(Phase::Idle);
    Machine::StateFunctionHelper(Phase::Loading, r.fsm).SetEnter([] { throw std::runtime_error("boom"); });
    EXPECT_THROW(r.fsm.ChangeState(Phase::Loading), std::runtime_error);
    EXPECT_EQ(r.calls, (Calls{"exit Idle", "Exited Idle"}));
    // The current state is switched before the enter callback runs, so an exception there does not
    // bring Idle back.
    EXPECT_EQ(r.fsm.CurrentState(), Phase::Loading);
    r.fsm.Update();
    // The update was taken over before the failing enter as well, so the machine keeps running in
    // Loading.
    EXPECT_EQ(r.calls.back(), "update Loading");
}

// Has no ToString, so error messages fall back on the numeric value.
enum class Unnamed { A, B, C };

TEST(FSM, EnumerationWithoutNamesReportsNumbers) {
    Tovani::Utils::FSM<Unnamed> fsm;
    fsm.AddState(Unnamed::A);
    fsm.AddState(Unnamed::C);
    // B is not added. The rule is there to restrict C, which makes the change to A a refused one.
    fsm.SetTransitionRule(Unnamed::C, Unnamed::B);
    fsm.ChangeState(Unnamed::C);
    // The inner handler checks the text and throws again, so the outer check still sees the type
    // and fails if nothing was thrown.
    EXPECT_THROW(
        {
            try {
                fsm.ChangeState(Unnamed::A);
            } catch (const engine::ArgumentException& e) {
                EXPECT_STREQ(e.what(), "Transition from 2 to 0 is not allowed.");
                throw;
            }
        },
        engine::ArgumentException);
}

}  // namespace fsm_test
