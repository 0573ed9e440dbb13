/*
 * Checks the balances of the currency system: how changes are limited, who is told about them, how
 * requests to spend are answered, and what survives a restart. Each test changes a balance and
 * then compares the returned value with what listeners and the save store received. The table
 * tests run their rows within one fixture, so each row sets its own starting value first.
 * Listeners that capture a row's local variables have to be removed before that row ends. Balances
 * are compared exactly, without a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/economy/currency_system.h"
#include "game/framework/save_system.h"

using namespace game;

namespace {

// Both accessors look the currency up again on each call, so the same helpers can be used after
// Restart without holding a reference from before it.
class CurrencyTest : public FrameworkTest {
protected:
    CurrencyData& Gold() { return *Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Gold); }
    CurrencyData& Keys() { return *Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Key); }
    eng::GameObject* Probe() { return engine().CreateGameObject("Probe"); }
};

// Compares five views of each change: the return value, the store, the visible update, the event,
// and the balance read inside the event handler. The visible change is what was really applied:
// adding -30 to 20 gives a balance of 0 and a change of -20.
TEST_F(CurrencyTest, BalanceIsClampedAndEveryChangeReportsTheNewBalanceAndTheChangeMade) {
    struct Case {
        const char* what;
        double start;
        bool add;
        double amount;
        double balance; // returned and stored
        double shown;   // the panels' delta: the change actually made
    };
    // The last two rows show that a value that is not a number leaves 80 in place, yet still
    // produces one visible update of 0 and one event carrying 80.
    const Case cases[] = {
        {"first coins", 0, true, 100, 100, 100},
        {"charge above the balance", 20, true, -30, 0, -20},
        {"set below the balance", 80, false, 50, 50, -30},
        {"set below zero", 10, false, -5, 0, -10},
        {"set from nothing", 0, false, 42.5, 42.5, 42.5},
        {"set beyond the cap", 0, false, 1e12, CurrencyData::kMaxBalance, CurrencyData::kMaxBalance},
        {"add an infinity", 5, true, std::numeric_limits<double>::infinity(), CurrencyData::kMaxBalance,
         CurrencyData::kMaxBalance - 5},
        {"set not a number", 80, false, std::numeric_limits<double>::quiet_NaN(), 80, 0},
        {"add not a number", 80, true, std::numeric_limits<double>::quiet_NaN(), 80, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The starting value is set before the listeners are attached, so that change does not end
        // up in the recorded lists.
        Gold().SetCurrencyValue(c.start);
        std::vector<double> shown;
        int id =
            Gold().OnVisibleCurrencyUpdate.Connect([&](double change, bool) { shown.push_back(change); });
        std::vector<double> reported, readInHandler;
        eng::GameObject* probe = Probe();
        EventManager::RegisterHandler<OnCurrencyChanged>(probe, [&](const OnCurrencyChanged& e) {
            EXPECT_EQ(e.Key, "GOLD");
            reported.push_back(e.Balance);
            readInHandler.push_back(Gold().Currency());
        });

        double returned = c.add ? Gold().AddCurrency(c.amount, false) : Gold().SetCurrency(c.amount, false);

        EXPECT_EQ(returned, c.balance);
        // The fallback of -1 tells a missing entry from a stored 0, which several rows expect.
        EXPECT_EQ(Tovan::GetSystem<SaveSystem>()->Get<double>("Tovan.Currency.GOLD", -1.0), c.balance);
        // Comparing with a list of one element checks the value and also that there was exactly
        // one notification.
        EXPECT_EQ(shown, std::vector<double>{c.shown});
        EXPECT_EQ(reported, std::vector<double>{c.balance});
        EXPECT_EQ(readInHandler, std::vector<double>{c.balance}); // sent after the write
        // The listener and the probe's handler hold references to this row's vectors, so both are
        // taken away before those vectors go out of scope.
        Gold().OnVisibleCurrencyUpdate.Disconnect(id);
        engine().DestroyImmediate(probe);
    }
    EXPECT_EQ(Keys().Currency(), 0); // a currency of its own
    // Keys are case-sensitive: the event reports "GOLD", while "gold" finds nothing.
    EXPECT_EQ(Tovan::GetSystem<CurrencySystem>()->GetCurrency("gold"), nullptr);
}

// Writes straight to the store, past the currency's own limits, and then reads through the
// currency. The first read has to correct the value and the second has to return the same value
// without another warning.
TEST_F(CurrencyTest, AStoredBalanceOutOfRangeIsPutRightOnceWithAWarning) {
    struct Case {
        const char* what;
        double stored;
        bool asWholeNumber; // as a file edited by hand may hold it
        double read;
        bool warned;
    };
    const Case cases[] = {
        {"negative", -1.5e9, false, 0, true},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false, 0, true},
        {"infinite", std::numeric_limits<double>::infinity(), false, CurrencyData::kMaxBalance, true},
        {"beyond the cap", 1e308, false, CurrencyData::kMaxBalance, true},
        {"a whole number", 300, true, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* save = Tovan::GetSystem<SaveSystem>();
        // Only the row holding 300 is stored as an int. It checks that an entry of the other
        // numeric type is read as 300 and raises no warning.
        if (c.asWholeNumber)
            save->Set<int>("Tovan.Currency.GOLD", int(c.stored));
        else
            save->Set<double>("Tovan.Currency.GOLD", c.stored);
        // Capture starts after the bad value is written, so the count covers only what the two
        // reads log.
        eng::LogCapture log;
        EXPECT_EQ(Gold().Currency(), c.read);
        EXPECT_EQ(Gold().Currency(), c.read);
        EXPECT_EQ(log.Count(eng::LogLevel::Warning), c.warned ? 1 : 0) << "told once, then kept right";
    }
}

// Asks whether a price can be paid, then spends, with two listeners attached. The answer must come
// once per request, and the charge must be made once, however many panels are connected.
TEST_F(CurrencyTest, SpendProtocolAnswersAndChargesOnceWhateverNumberOfPanelsListens) {
    Gold().SetCurrencyValue(250);
    Keys().SetCurrencyValue(5);
    // Two coin panels on screen.
    int panelUpdates = 0;
    Gold().OnVisibleCurrencyUpdate.Connect([&](double, bool) { ++panelUpdates; });
    Gold().OnVisibleCurrencyUpdate.Connect([&](double, bool) { ++panelUpdates; });

    struct Case {
        const char* what;
        bool keys;
        float price;
        int enough, notEnough;
    };
    // The price of 5.5 separates the two currencies: it is above the 5 keys but below the 250
    // coins, so a coin request must succeed.
    const Case cases[] = {
        {"exactly the balance", false, 250, 1, 0},   {"one more than the balance", false, 251, 0, 1},
        {"coins are not keys", false, 5.5f, 1, 0},   {"keys by their own request", true, 5, 1, 0},
        {"keys above their balance", true, 6, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int enough = 0, notEnough = 0;
        if (c.keys)
            EventManager::Send(currency::IsCurrencyEnoughEvent::Create(
                c.price, [&] { ++enough; }, [&] { ++notEnough; }));
        else
            EventManager::Send(shop::IsCurrencyEnoughEvent::Create(
                c.price, [&] { ++enough; }, [&] { ++notEnough; }));
        // The counters are read straight after Send, so the answer has to arrive before Send
        // returns.
        EXPECT_EQ(enough, c.enough);
        EXPECT_EQ(notEnough, c.notEnough);
    }
    // Null callbacks are skipped.
    EventManager::Send(shop::IsCurrencyEnoughEvent::Create(1.0f, nullptr, nullptr));

    EventManager::Send(CurrencySpentEvent::Create(200.0f));
    EXPECT_EQ(Gold().Currency(), 50);
    // Still two after all the price requests above, so asking for a price raises no update. Only
    // the spend did, taking 250 down to 50.
    EXPECT_EQ(panelUpdates, 2); // one change, seen by each panel
    EXPECT_EQ(Keys().Currency(), 5);
}

// Covers both routes of a change with flying icons. With no flow listener the callback runs at
// once and the counter updates; with one, the listener receives the callback and decides when it
// runs.
TEST_F(CurrencyTest, FlyingFormsHandOnCompleteToThePanelsOrRunItAtOnceWithoutOne) {
    int completed = 0;
    std::vector<double> shown;
    Gold().OnVisibleCurrencyUpdate.Connect([&](double change, bool) { shown.push_back(change); });

    // No panel takes the icons: the counter moves and the caller goes on at once.
    EXPECT_EQ(Gold().AddCurrency(30, eng::Vec2{1, 2}, [&] { ++completed; }), 30);
    // From 30, a change of -50 stops at 0, so the visible change recorded is -30.
    EXPECT_EQ(Gold().AddCurrency(-50, static_cast<eng::ui::RectTransform*>(nullptr), [&] { ++completed; }),
              0);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(shown, (std::vector<double>{30, -30}));

    // A panel takes them: it gets the change, the point and onComplete, and runs it on arrival.
    std::function<void()> held;
    eng::Vec2 from;
    Gold().OnCurrencyUpdateFlow.Connect([&](double change, eng::Vec2 p, std::function<void()> done) {
        EXPECT_EQ(change, 70);
        from = p;
        held = std::move(done);
    });
    // The balance is already 70 when the call returns, while the callback is still held by the
    // listener and the completed count stays at 2.
    EXPECT_EQ(Gold().AddCurrency(70, eng::Vec2{3, 4}, [&] { ++completed; }), 70);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(from, (eng::Vec2{3, 4}));
    ASSERT_TRUE(held);
    held();
    EXPECT_EQ(completed, 3);
    EXPECT_EQ(shown.size(), 2u); // the panel raises the counter update itself
}

TEST_F(CurrencyTest, BalancesSurviveARestartOnceTheStoreIsWritten) {
    Gold().AddCurrency(120, false);
    Keys().AddCurrency(3, false);
    // The balances are written out explicitly before the restart. The different amounts, 120 and
    // 3, would show up a mix-up between the two entries.
    Tovan::GetSystem<SaveSystem>()->PersistAllSavedData();
    Restart();
    EXPECT_EQ(Gold().Currency(), 120);
    EXPECT_EQ(Keys().Currency(), 3);
}

} // namespace
