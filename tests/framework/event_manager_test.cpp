/*
 * Checks the event bus: newest handler first, registrations told apart by owner and method or tag,
 * and what happens when handlers are added, removed, destroyed or throw while a send is under way.
 * Listeners named A, B, C and so on write their tag and the event's value to one shared list, so
 * call order reads as text such as C1, B1, A1. The bus is static, so a handler count covers all
 * listeners of an event type and not a single object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/framework/event_examples.h"
#include "game/framework/event_manager.h"
#include "platform/core/log.h"

using namespace game;

namespace {

// The value marks which send a recorded call belongs to.
struct PingEvent : Event<PingEvent> {
    int value;
};
// A second type without data, used to show that handlers of one type stay silent for another.
struct OtherEvent : Event<OtherEvent> {};

std::vector<std::string> g_calls;

// A component whose handler can run extra code, which lets a test add, remove, destroy or throw in
// the middle of a send.
class Listener : public eng::Component {
public:
    std::string tag;
    // Optional hook, run after the call is recorded, so a handler that throws or unregisters
    // itself still shows up in the list.
    std::function<void(Listener&, const PingEvent&)> onPing;

    // Object and method together identify the registration: the bus uses the pair to spot a
    // repeat, and Unlisten to name the entry to remove.
    void Listen() { EventManager::RegisterHandler(this, &Listener::OnPing); }
    void Unlisten() { EventManager::UnregisterHandler(this, &Listener::OnPing); }
    void OnPing(const PingEvent& e) {
        g_calls.push_back(tag + std::to_string(e.value));
        if (onPing) onPing(*this, e);
    }
    // Listen does not register this one; tests that want it do so themselves.
    void OnOther(const OtherEvent&) { g_calls.push_back(tag + ".other"); }
};

class EventManagerTest : public FrameworkTest {
protected:
    // The list is a global, so entries left by an earlier test are dropped first.
    EventManagerTest() { g_calls.clear(); }

    // Listeners A, B, C, ... registered in that order.
    std::vector<Listener*> Make(int count) {
        std::vector<Listener*> out;
        for (int i = 0; i < count; ++i) {
            auto* l = engine().CreateGameObject()->AddComponent<Listener>();
            l->tag = std::string(1, char('A' + i));
            l->Listen();
            out.push_back(l);
        }
        return out;
    }
    static void Send(int v) { EventManager::Send(PingEvent::Create(v)); }
};

TEST_F(EventManagerTest, NewestFirstOnceEachAndOneUnregisterRemovesADuplicate) {
    auto l = Make(3);
    l[1]->Listen(); // ignored: same object and method
    EXPECT_EQ(EventManager::HandlerCount<PingEvent>(), 3u);
    Send(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C1", "B1", "A1"}));

    g_calls.clear();
    // One removal is enough although B asked to listen twice, because the repeat was never stored.
    l[1]->Unlisten();
    l[1]->Unlisten(); // not registered: nothing happens
    Send(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C2", "A2"}));
}

TEST_F(EventManagerTest, TokensRemoveTheirOwnRegistrationsAndAnIgnoredRepeatRemovesNothing) {
    auto l = Make(2); // A and B listen on their own, without tokens
    EventTokens tokens;
    // This token stands for A's OnOther registration, which goes when the tokens are cleared.
    tokens += EventManager::RegisterHandler(l[0], &Listener::OnOther);
    EventToken repeat = EventManager::RegisterHandler(l[1], &Listener::OnPing);
    EXPECT_FALSE(repeat) << "B already listens: the bus ignores it";
    // Adding the empty token changes nothing, so Clear cannot take away the registration B made
    // for itself.
    tokens += std::move(repeat);
    EXPECT_EQ(tokens.size(), 1u);

    // A copy, as a cloned component gets, starts with no registrations.
    EventTokens copy = tokens;
    EXPECT_EQ(copy.size(), 0u);

    tokens.Clear();
    Send(1);
    EventManager::Send(OtherEvent::Create());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B1", "A1"})) << "A's other handler went, B's first stayed";

    // Kept past a reset of the bus, a token removes nothing registered since.
    tokens += EventManager::RegisterHandler(l[0], &Listener::OnOther);
    // The reset drops the registration the token stands for, and the next line makes an equal one
    // with the same owner and method. The count of 1 after Clear shows that a token is tied to its
    // own registration, not to that pair.
    EventManager::ResetAll();
    EventManager::RegisterHandler(l[0], &Listener::OnOther);
    tokens.Clear();
    EXPECT_EQ(EventManager::HandlerCount<OtherEvent>(), 1u);
}

TEST_F(EventManagerTest, HandlersOnlyHearTheirExactType) {
    auto l = Make(1);
    // A now listens for both types, so one recorded call means that its PingEvent handler did not
    // hear OtherEvent.
    EventManager::RegisterHandler(l[0], &Listener::OnOther);
    EventManager::Send(OtherEvent::Create());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.other"}));
    EventManager::UnregisterHandler(l[0], &Listener::OnOther);
    EventManager::Send(OtherEvent::Create());
    EXPECT_EQ(g_calls.size(), 1u);
}

// One row of the removal test: whom C unregisters mid-send and who is heard. Indices follow Make,
// from 0 for A to 3 for D.
struct RemovalCase {
    const char* name;
    std::vector<int> removedByC; // listeners C unregisters while it runs
    std::vector<std::string> heard;
};
// GoogleTest finds this by argument-dependent lookup and prints the name for a failed case instead
// of raw bytes.
void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture is not a parameterised test itself, so the parameter interface is added as a second
// base.
class EventRemovalTest : public EventManagerTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(EventRemovalTest, HandlersRemovedDuringASendAreSkippedAndNobodyHearsItTwice) {
    auto l = Make(4); // D is called first and passes to C
    l[2]->onPing = [&](Listener&, const PingEvent&) {
        for (int i : GetParam().removedByC)
            l[size_t(i)]->Unlisten();
    };
    Send(0);
    EXPECT_EQ(g_calls, GetParam().heard);
}

// C is heard in every row because it records its call before the hook runs. Removing B (1) must
// not make the walk pass over A as well, and removing C and D (2, 3), both already called, must
// not shift it so that B or A is missed or heard twice.
INSTANTIATE_TEST_SUITE_P(Removals, EventRemovalTest,
                         ::testing::Values(RemovalCase{"Itself", {2}, {"D0", "C0", "B0", "A0"}},
                                           RemovalCase{"AnEarlierOne", {0}, {"D0", "C0", "B0"}},
                                           RemovalCase{"TheNextOne", {1}, {"D0", "C0", "A0"}},
                                           RemovalCase{"TwoEarlierOnes", {0, 1}, {"D0", "C0"}},
                                           RemovalCase{
                                               "ItselfAndOneCalledAlready", {2, 3}, {"D0", "C0", "B0", "A0"}},
                                           RemovalCase{"Everyone", {0, 1, 2, 3}, {"D0", "C0"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventManagerTest, HandlerAddedDuringASendHearsOnlyLaterSends) {
    auto l = Make(2);
    auto* late = engine().CreateGameObject()->AddComponent<Listener>();
    late->tag = "N";
    l[1]->onPing = [&](Listener& self, const PingEvent&) {
        late->Listen();
        // Re-registering a handler removed mid-send waits for the next send too.
        l[0]->Unlisten();
        l[0]->Listen();
        self.onPing = nullptr;
    };
    Send(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B1"}));
    g_calls.clear();
    Send(2);
    // Still newest first: A was registered again after N, so it comes ahead of N, and B is now the
    // oldest.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A2", "N2", "B2"}));
}

TEST_F(EventManagerTest, NestedSendCompletesBeforeTheOuterOneContinues) {
    auto l = Make(3);
    l[1]->onPing = [](Listener&, const PingEvent& e) {
        // Reacting only to value 1 keeps the nested send from starting another one without end.
        if (e.value == 1) EventManager::Send(PingEvent::Create(2));
    };
    Send(1);
    // B sends 2 before it returns, so C2, B2 and A2 all land between B1 and A1.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C1", "B1", "C2", "B2", "A2", "A1"}));
}

TEST_F(EventManagerTest, FailureIsNotCaughtAndStopsTheEarlierHandlers) {
    auto l = Make(3);
    l[1]->onPing = [](Listener&, const PingEvent&) { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(Send(1), std::runtime_error);
    // B is recorded before it throws. A registered earlier and would be called later, so it is not
    // reached.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C1", "B1"}));
    l[1]->onPing = nullptr;
    g_calls.clear();
    Send(2); // the bus is still whole
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C2", "B2", "A2"}));
}

TEST_F(EventManagerTest, HandlerOfADestroyedOwnerIsSkippedAndDropped) {
    auto l = Make(3);
    // B goes without an Unlisten call. The send must notice that the owner is gone, and afterwards
    // the count is down from 3 to 2.
    engine().DestroyImmediate(l[1]->gameObject());
    Send(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C1", "A1"}));
    EXPECT_EQ(EventManager::HandlerCount<PingEvent>(), 2u);

    // An owner destroyed by an earlier handler of the same send is not called either.
    g_calls.clear();
    // C is called first and destroys A, the only listener left after it, so C2 stands alone.
    l[2]->onPing = [&](Listener&, const PingEvent&) { engine().DestroyImmediate(l[0]->gameObject()); };
    Send(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C2"}));
}

TEST_F(EventManagerTest, LambdaHandlersAreToldApartByOwnerAndTag) {
    auto* owner = engine().CreateGameObject()->AddComponent<Listener>();
    // Only the addresses of these two are used. Lambdas cannot be compared with each other, so
    // owner and tag serve as the identity.
    int tagA = 0, tagB = 0;
    auto add = [&](const void* tag, const char* text) {
        EventManager::RegisterHandler<PingEvent>(
            owner, [text](const PingEvent&) { g_calls.push_back(text); }, tag);
    };
    add(&tagA, "a");
    add(&tagB, "b");
    add(&tagA, "a again"); // same owner and tag: ignored
    Send(0);
    // The first lambda for a tag is kept, not replaced, so "a again" does not appear.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b", "a"}));
    EventManager::UnregisterHandler<PingEvent>(owner, &tagB);
    g_calls.clear();
    Send(0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventManagerTest, ExampleListenerHearsTheInvokerWhileEnabled) {
    eng::LogCapture log;
    auto* listener = engine().CreateGameObject()->AddComponent<EventTestListener>();
    engine().CreateGameObject()->AddComponent<EventTestInvoker>();
    engine().Tick(0.02f);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Invoker Startladı reis"));
    // Disabling removes the registration at once, with no further frame, while the component still
    // exists.
    listener->SetEnabled(false);
    EXPECT_EQ(EventManager::HandlerCount<StartEvent>(), 0u);
}

} // namespace
