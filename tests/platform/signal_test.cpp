/*
 * Checks Signal and the Connection handle that Connect returns: call order, argument passing and
 * how long a slot stays subscribed. Slots write to a local vector or counter captured by
 * reference, and the tests compare that record after emitting. The later tests change the slot
 * list, or emit again, while an emit is still running.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/signal.h"

using namespace eng;

namespace {

TEST(Signal, CallsSlotsInSubscriptionOrderWithArguments) {
    Signal<int, const std::string&> sig;
    std::vector<std::string> calls;
    Connection a =
        sig.Connect([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    Connection b =
        sig.Connect([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    sig.Emit(1, "x");
    sig(2, "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "a2y", "b2y"}));
    EXPECT_EQ(sig.size(), 2u);
}

TEST(Signal, ConnectionDisconnectsOnDestructionAndMoves) {
    Signal<> sig;
    int hits = 0;
    {
        Connection c = sig.Connect([&] { ++hits; });
        // The move hands the subscription over without dropping it, so the slot now lives as long
        // as moved does.
        Connection moved = std::move(c);
        EXPECT_FALSE(c.connected());
        EXPECT_TRUE(moved.connected());
        sig.Emit();
        // Assigning over a live connection drops the old slot.
        moved = sig.Connect([&] { hits += 10; });
        sig.Emit();
    }
    sig.Emit();
    // The first emit adds 1, the second adds 10 through the replacement slot, and the third finds
    // no slot: 1 + 10 = 11.
    EXPECT_EQ(hits, 11);
    EXPECT_TRUE(sig.empty());
}

TEST(Signal, PlainDisconnectAndReleasedConnection) {
    Signal<> sig;
    int a = 0, b = 0;
    Connection ca = sig.Connect([&] { ++a; });
    {
        Connection cb = sig.Connect([&] { ++b; });
        cb.Release(); // stays connected after cb goes
    }
    Signal<>::Disconnect(ca);
    sig.Emit();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(ca.connected());
    ca.Disconnect(); // twice is harmless
}

TEST(Signal, SlotMayDisconnectItselfOrALaterSlotDuringEmit) {
    Signal<> sig;
    std::vector<std::string> calls;
    // Optionals let the first slot capture both handles before they exist; both must be filled
    // before the first Emit, because the slot dereferences them.
    std::optional<Connection> self, later;
    self = sig.Connect([&] {
        calls.push_back("self");
        self->Disconnect();
        later->Disconnect();
    });
    Connection mid = sig.Connect([&] { calls.push_back("mid"); });
    later = sig.Connect([&] { calls.push_back("later"); });
    sig.Emit();
    sig.Emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "mid", "mid"}));
}

TEST(Signal, SlotDestroyingItsOwnConnectionMidCallIsSafe) {
    Signal<int> sig;
    int seen = 0;
    std::optional<Connection> c;
    c = sig.Connect([&](int v) {
        c.reset(); // destroys the connection object while its slot runs
        // The write goes through the slot's own captures after its connection is gone, so the
        // callable must stay alive until it returns.
        seen = v;
    });
    sig.Emit(7);
    sig.Emit(8);
    EXPECT_EQ(seen, 7);
}

TEST(Signal, SlotsConnectedDuringEmitWaitForTheNextEmit) {
    Signal<> sig;
    std::vector<std::string> calls;
    std::vector<Connection> added;
    Connection c = sig.Connect([&] {
        calls.push_back("first");
        // The size check adds a single slot; without it every emit would connect another.
        if (added.size() < 1) added.push_back(sig.Connect([&] { calls.push_back("new"); }));
    });
    sig.Emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    sig.Emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "new"}));
}

TEST(Signal, NestedEmitAndConnectionOutlivingSignal) {
    Connection survivor;
    int depth = 0, calls = 0;
    {
        Signal<> sig;
        survivor = sig.Connect([&] {
            ++calls;
            // The outer call sees depth 0 and emits again; the inner call sees 1 and stops, giving
            // two calls.
            if (depth++ == 0) sig.Emit(); // re-entrant emit sees the same slots
        });
        sig.Emit();
        EXPECT_EQ(calls, 2);
    }
    EXPECT_FALSE(survivor.connected());
    survivor.Disconnect(); // the signal is gone: nothing to do
}

} // namespace
