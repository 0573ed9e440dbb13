// Damaged input, one row each: a save file, a backup, a remote value or an asset that is
// broken or hostile, what the log says about it, and what the game keeps. Every row runs
// the tidyup executable on a data folder of its own; none may crash, hang or lose progress
// that a good copy still holds.
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/app_run.h"
#include "game/framework/base64.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using tidyup_test::AppRun;
using tidyup_test::ReadAll;

// Level 3 with 250 coins: what a good backup holds.
const std::string kGoodSave = R"({"Tovan.Currency.GOLD":250.0,"Tovan.Level.CurrentLevelNumber":3,)"
                              R"("Tovan.Level.HighestLevelNumber":3})";

// Nested(3) gives "[[[]]]": well-formed JSON of 2 * depth bytes, so depth is the only thing wrong
// with it.
std::string Nested(int depth) {
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

// Where a row prepares its damage: the data folder, extra options.
struct Damaged {
    // `dir` is the row's own folder and `data`, inside it, is the one passed with --data. The
    // fixture creates `dir` but not `data`, so the helpers that write into `data` create it first.
    fs::path dir, data;
    // One entry is one option with its value. The test joins them to the command line after the
    // row has prepared its damage.
    std::vector<std::string> args;

    // Binary mode writes the bytes unchanged. The stream is a temporary, so the file is closed at
    // the end of the statement, well before the executable starts.
    void Save(const std::string& bytes) const {
        fs::create_directories(data);
        std::ofstream(data / "Save.dat", std::ios::binary) << bytes;
    }
    // The save text is stored in Base64 as a preference string. Prefs writes the whole file, so a
    // row that called both Backup and Prefs would keep just what the later call wrote.
    void Backup(const std::string& saveText) const {
        Prefs(Json{{"tidyup_BACKUP", game::Base64Encode(saveText)}});
    }
    void Prefs(const Json& strings) const {
        fs::create_directories(data);
        // The preferences file has three sections by value type; a row fills the string section
        // and leaves the other two as empty objects.
        std::ofstream(data / "prefs.json")
            << Json{{"int", Json::object()}, {"float", Json::object()}, {"string", strings}}.dump();
    }
    // Not const like the writers above, because the file counts for the run only through the
    // option added here.
    void Remote(const std::string& jsonText) {
        const fs::path file = dir / "remote.json";
        std::ofstream(file) << jsonText;
        args.push_back("--remote " + file.string());
    }
    // A copy of the shipped assets with one file changed by `edit`.
    void Assets(const std::string& file, const std::function<void(Json&)>& edit) {
        const fs::path copy = dir / "assets";
        // The edit goes to a copy so that the shipped assets stay as they are for the other rows.
        // One call per row: a plain recursive copy fails when the target files already exist.
        fs::copy(TIDYUP_ASSETS_DIR, copy, fs::copy_options::recursive);
        Json j = Json::parse(ReadAll(copy / file));
        edit(j);
        std::ofstream(copy / file) << j.dump(1);
        args.push_back("--assets " + copy.string());
    }
};

// What a row's check gets to see after the executable has ended. state() is the last state line
// printed and needs at least one, which the test asserts before it calls the check.
struct Outcome {
    AppRun run;
    fs::path data;
    const Json& state() const { return run.states.back(); }
    // Parsing with exceptions off gives a discarded value for broken text instead of throwing at
    // this point.
    Json SavedAfter() const { return Json::parse(ReadAll(data / "Save.dat"), nullptr, false); }
};

// One row of the table: `prepare` damages the folder before the start, `log` must turn up in
// standard error, and `keeps` checks what the game still holds. The default script prints one
// state line, which is enough for state() to have something to return.
struct Damage {
    const char* name;
    std::function<void(Damaged&)> prepare;
    std::string log; // part of standard error
    std::function<void(const Outcome&)> keeps;
    std::string script = "state\n";
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

// The numbers are those of kGoodSave, so a row that uses this check must store that text with
// Backup. It must also put something at Save.dat, since the file set aside is looked for too.
void KeepsTheBackup(const Outcome& o) {
    EXPECT_EQ(o.state()["level"]["number"], 3);
    EXPECT_EQ(o.state()["coins"], 250);
    EXPECT_TRUE(fs::exists(o.data / "Save.dat.bad")) << "the damaged file is kept aside";
    // The default of -1 turns a missing key into a failed comparison, not an exception.
    EXPECT_EQ(o.SavedAfter().value("Tovan.Level.HighestLevelNumber", -1), 3)
        << "what is written back is the backup";
}
void StartsAfresh(const Outcome& o) {
    EXPECT_EQ(o.state()["state"], "Ready");
    EXPECT_EQ(o.state()["level"]["number"], 1);
    EXPECT_EQ(o.state()["coins"], 0);
}
// Returns a check for the `keeps` field. The amount is captured by value because the check runs
// long after this call has returned.
std::function<void(const Outcome&)> Coins(int coins) {
    return [coins](const Outcome& o) { EXPECT_EQ(o.state()["coins"], coins); };
}
// Compares the level's id, not its number: the number is the place in the played order, and the
// two can differ.
std::function<void(const Outcome&)> PlaysLevel(int id) {
    return [id](const Outcome& o) {
        EXPECT_EQ(o.state()["state"], "Ready");
        EXPECT_EQ(o.state()["level"]["id"], id);
    };
}
void PlaysSomeLevel(const Outcome& o) {
    EXPECT_EQ(o.state()["state"], "Ready");
    EXPECT_TRUE(o.state()["level"].contains("id")) << "a level is loaded";
}
std::function<void(const Outcome&)> SaysOnce(std::string fragment) {
    return [fragment](const Outcome& o) {
        size_t n = 0;
        // Counts the hits by searching again from one character past the last one, until nothing
        // more is found. Zero hits fail the comparison just as two do.
        for (size_t at = o.run.err.find(fragment); at != std::string::npos;
             at = o.run.err.find(fragment, at + 1))
            ++n;
        EXPECT_EQ(n, 1u) << o.run.err;
    };
}
// The built-in list plays from its first shipped level, and its gaps take one line.
void BuiltInList(const Outcome& o) {
    // PlaysLevel and SaysOnce return checks, so the second pair of parentheses is what runs them
    // on this outcome.
    PlaysLevel(1)(o);
    EXPECT_EQ(o.run.err.find("NOT EXIST"), std::string::npos) << "one line for the gaps, not one per id";
    SaysOnce("ids without a level")(o);
}
// `gold` is pasted in as raw JSON, so a row can pass a number or an object such as
// {"$double":"NaN"}, for which JSON has no number of its own.
void SaveAsCoins(Damaged& s, const std::string& gold) {
    s.Save(R"({"Tovan.Currency.GOLD":)" + gold + "}");
}
// The ids travel as one comma-separated string, not as a JSON array, so a row can also put words
// between the commas.
std::function<void(Damaged&)> LevelList(std::string ids) {
    return [ids](Damaged& s) { s.Remote(Json{{"level_ids3", ids}}.dump()); };
}
// Changes the sizes of one named template and leaves the others as shipped. 65536 * 65536 is 2 to
// the power of 32, which wraps to 0 in 32 bits, while 1000 * 1000 * 1000 still fits into a signed
// 32-bit int. The rows thus cover a cell count that overflows and one that is merely huge.
std::function<void(Damaged&)> CrisperOf(int rows, int columns, int floors) {
    return [=](Damaged& s) {
        s.Assets("Templates/Boxes.json", [=](Json& j) {
            for (Json& b : j["boxes"])
                if (b["name"] == "Fridge_Crisper") {
                    b["rows"] = rows;
                    b["columns"] = columns;
                    b["floors"] = floors;
                }
        });
    };
}

// The first level won by touch, then, once the longest delay allowed has passed, the plain
// claim of the won window.
std::string WinFirstLevelAndClaim() {
    // The scripts lie in the source tree beside the assets folder, hence the step up to its
    // parent.
    const fs::path scripts = fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts";
    // The wait of 75 is longer than the limit of 60 that the row's log line names, so the button
    // must be there by then if the limit was applied.
    return ReadAll(scripts / "level1.drive") + "wait 75\nbutton ClaimButton\nwait 4\nstate\n";
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. The preparations are stored as functions and run inside their own test, but
// WinFirstLevelAndClaim reads its script while this array is being initialised.
const Damage kDamages[] = {
    // Saves nested too deep for a recursive reader
    {"save_nested_30000_deep",
     [](Damaged& s) {
         // 60000 brackets stay far below the size limit of 4194304 bytes, so depth alone is
         // refused. Level 7 here against level 3 in the backup shows which of the two was loaded.
         s.Save(R"({"Tovan.Level.CurrentLevelNumber":7,"Tovan.Game.History":)" + Nested(30000) + "}");
         s.Backup(kGoodSave);
     },
     "nest deeper than 64 levels", KeepsTheBackup},
    {"backup_nested_30000_deep",
     [](Damaged& s) { s.Backup(R"({"Tovan.Game.History":)" + Nested(30000) + "}"); },
     "the backup in the preferences is damaged", StartsAfresh},
    // A remote value nested too deep to write back as text
    {"remote_nested_100000_deep", [](Damaged& s) { s.Remote(R"({"level_ids3":)" + Nested(100000) + "}"); },
     "Remote value 'level_ids3' nests deeper than 64 levels", PlaysLevel(1)},
    // Box templates too large for the cell counts
    {"box_template_65536_square", CrisperOf(65536, 65536, 1), "a box has at most 64 rows", PlaysSomeLevel},
    {"box_template_1000_cube", CrisperOf(1000, 1000, 1000), "a box has at most 64 rows", PlaysSomeLevel},
    // Progress of the wrong type
    {"save_all_text_with_backup",
     [](Damaged& s) {
         // Well-formed JSON with the right keys, so it passes the parser and must be caught by the
         // type of its values.
         s.Save(R"({"Tovan.Currency.GOLD":"text","Tovan.Level.CurrentLevelNumber":"text",)"
                R"("Tovan.Level.HighestLevelNumber":"text","Tovan.Sound.IsSoundEnabled":"text"})");
         s.Backup(kGoodSave);
     },
     "'Tovan.Currency.GOLD' holds a text, not a number", KeepsTheBackup},
    {"save_all_text_without_backup",
     [](Damaged& s) { s.Save(R"({"Tovan.Level.CurrentLevelNumber":"text"})"); }, "kept as",
     [](const Outcome& o) {
         StartsAfresh(o);
         // StartsAfresh says nothing about the file set aside, because a row without a Save.dat
         // uses it too.
         EXPECT_TRUE(fs::exists(o.data / "Save.dat.bad"));
     }},
    // Balances and level numbers out of range
    {"coins_negative", [](Damaged& s) { SaveAsCoins(s, "-1500000000.0"); }, "is outside 0 to", Coins(0)},
    {"coins_not_a_number", [](Damaged& s) { SaveAsCoins(s, R"({"$double":"NaN"})"); }, "is outside 0 to",
     Coins(0)},
    {"coins_infinite", [](Damaged& s) { SaveAsCoins(s, R"({"$double":"Infinity"})"); }, "is outside 0 to",
     Coins(1000000000)},
    {"coins_1e308", [](Damaged& s) { SaveAsCoins(s, "1e308"); }, "is outside 0 to", Coins(1000000000)},
    {"coins_written_as_integer", [](Damaged& s) { SaveAsCoins(s, "300"); }, "Loading from local",
     [](const Outcome& o) {
         // 300 has no decimal point, unlike the 250.0 of kGoodSave; it must load as a balance with
         // no complaint about its type.
         Coins(300)(o);
         EXPECT_EQ(o.run.err.find("holds another type"), std::string::npos);
     }},
    {"highest_level_int_max",
     [](Damaged& s) {
         s.Save(R"({"Tovan.Level.CurrentLevelNumber":5,"Tovan.Level.HighestLevelNumber":2147483647})");
     },
     "'Tovan.Level.HighestLevelNumber' of 2147483647 is outside 1 to 1000000",
     [](const Outcome& o) {
         // Read from the file written back, not from the state line, so the limit must have
         // reached the disk.
         EXPECT_EQ(o.SavedAfter().value("Tovan.Level.HighestLevelNumber", -1), 1000000);
     }},
    // Level lists that name no shipped level
    {"level_list_unknown_id", LevelList("999999"), "names no level that ships with the game", BuiltInList},
    {"level_list_negative_id", LevelList("-1"), "names no level that ships with the game", BuiltInList},
    {"level_list_zero", LevelList("0"), "names no level that ships with the game", BuiltInList},
    {"level_list_three_unknown", LevelList("999,998,997"), "names no level that ships with the game",
     BuiltInList},
    {"level_list_not_numbers", LevelList("1,two,3"), "which is not a whole number; the built-in list is used",
     BuiltInList},
    // Remote durations without bounds
    {"box_return_interval_1e30", [](Damaged& s) { s.Remote(R"({"box_reset_time_interval":1e30})"); },
     "Remote value 'box_reset_time_interval' of 1e+30 is outside 0 to 60",
     [](const Outcome& o) {
         // A script step that fails while it plays is reported with this prefix, so its absence
         // means that the opening and the closing both worked.
         EXPECT_EQ(o.run.err.find("drive: line"), std::string::npos) << o.run.err;
         // The script waits 61 after opening, one more than the limit of 60 in the log line,
         // before it closes the box.
         EXPECT_FALSE(o.state()["boxes"][0]["open"].get<bool>()) << "the box closed";
     },
     "button Door\nwait 1\nopen 1\nwait 61\nclose\nstate\n"},
    {"no_thanks_delay_1e30", [](Damaged& s) { s.Remote(R"({"no_thanks_appear_duration":1e30})"); },
     "Remote value 'no_thanks_appear_duration' of 1e+30 is outside 0 to 60",
     [](const Outcome& o) {
         EXPECT_EQ(o.run.err.find("drive: line"), std::string::npos) << "the claim button showed\n"
                                                                     << o.run.err;
         // The data folder starts without a save, so the whole 100 comes from this one win and its
         // plain claim.
         EXPECT_EQ(o.state()["coins"], 100);
     },
     WinFirstLevelAndClaim()},
    // Files that are not files
    {"save_is_a_fifo",
     [](Damaged& s) {
         fs::create_directories(s.data);
         // Opening a FIFO for reading blocks until someone opens it for writing, and nobody does
         // here: a plain open would hang the game at its start.
         ASSERT_EQ(::mkfifo((s.data / "Save.dat").c_str(), 0644), 0);
         s.Backup(kGoodSave);
     },
     "it is not a regular file", KeepsTheBackup},
    {"save_links_to_dev_zero",
     [](Damaged& s) {
         fs::create_directories(s.data);
         // Reading /dev/zero has no end, so the game has to look at the kind of file behind the
         // link before it reads.
         fs::create_symlink("/dev/zero", s.data / "Save.dat");
         s.Backup(kGoodSave);
     },
     "it is not a regular file", KeepsTheBackup},
    {"save_of_5_megabytes",
     [](Damaged& s) {
         // 5 << 20 is 5242880 bytes of padding, above the limit of 4194304. The text is otherwise
         // well-formed, and its level 9 would show if it were loaded.
         s.Save(R"({"Padding":")" + std::string(5 << 20, 'x') + R"(","Tovan.Level.CurrentLevelNumber":9})");
         s.Backup(kGoodSave);
     },
     "it is larger than 4194304 bytes", KeepsTheBackup},
    // Smaller
    {"two_levels_with_one_id",
     [](Damaged& s) { s.Assets("Levels/Level_002.json", [](Json& j) { j["id"] = 1; }); },
     R"(Level files "Level_001.json" and "Level_002.json" both have id 1; "Level_001.json" is played)",
     PlaysLevel(1)},
    {"prefs_unreadable",
     [](Damaged& s) {
         fs::create_directories(s.data);
         // The log fragment asks for at least one such line; SaysOnce then makes sure that there
         // is no second.
         std::ofstream(s.data / "prefs.json") << "{ not json";
     },
     "is unreadable; starting empty", SaysOnce("is unreadable; starting empty")},
};

class DamagedInputTest : public ::testing::TestWithParam<Damage> {
protected:
    void SetUp() override {
        // Cleared so that values set in the shell that starts the tests do not stand in for what
        // the row prepares.
        unsetenv("TIDYUP_REMOTE");
        unsetenv("TIDYUP_ASSETS");
        setup_.dir =
            fs::temp_directory_path() / ("tidyup_damage_" + std::to_string(getpid()) + "_" + GetParam().name);
        // Clears what an interrupted run with the same process id may have left behind.
        fs::remove_all(setup_.dir);
        fs::create_directories(setup_.dir);
        // Named but not created: rows that write no file there start the game without a data
        // folder.
        setup_.data = setup_.dir / "data";
    }
    void TearDown() override { fs::remove_all(setup_.dir); }
    Damaged setup_;
};

TEST_P(DamagedInputTest, IsToldInTheLogAndTheGameKeepsWhatIsStillGood) {
    const Damage& d = GetParam();
    d.prepare(setup_);
    // A failed ASSERT inside `prepare` leaves only that function, so the test has to stop here
    // itself.
    if (HasFatalFailure()) return;
    std::string args = "--headless --seed 3 --data " + setup_.data.string();
    for (const std::string& a : setup_.args)
        args += " " + a;
    // A hang shows as the time limit of the test; a crash as the exit code.
    Outcome o{tidyup_test::RunTidyup(setup_.dir, args + " --drive -", d.script), setup_.data};
    // Standard error can be long with damaged input, so the failure message shows its first 4000
    // characters at most.
    EXPECT_EQ(o.run.exitCode, 0) << o.run.err.substr(0, 4000);
    EXPECT_NE(o.run.err.find(d.log), std::string::npos) << "the log says: " << d.log << "\n"
                                                        << o.run.err.substr(0, 4000);
    // The checks read the last state line, and back() on an empty vector is undefined, so this
    // must end the test before `keeps` is called.
    ASSERT_FALSE(o.run.states.empty()) << o.run.out;
    d.keeps(o);
}

INSTANTIATE_TEST_SUITE_P(Rows, DamagedInputTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

#endif
