#include <gtest/gtest.h>

#include "platform/data/DataErrors.h"
#include "tables/CondizioneQuery.h"

using namespace pdv;
namespace errors = pdv::data::errors;

// What the builders show for a condition the engine refused: their own syntax message for a
// fault in what the condition says, the engine's own words where the engine stopped it or
// could not read the table.
TEST(CondizioneRifiutata, TheEnginesStopsKeepTheirWordsAndFaultsOfTheConditionGetTheBuilders) {
    const QString syntax = QStringLiteral("Errore di sintassi nella query");
    const struct {
        const char* what;
        AppError error;
        bool ownWords;
    } cases[] = {
        {"syntax", errors::syntaxError(true, "near \")\": syntax error"), false},
        {"bare number", AppError(err::DbSqlSyntax, "Errore di sintassi"), false},
        {"text after the end", errors::charactersAfterEnd(), false},
        {"unknown field", errors::unknownName("NOCAMPO"), false},
        {"unknown function", errors::undefinedFunction("no such function: f"), false},
        {"unknown table", errors::tableNotFound("t"), false},
        {"other refusal", errors::generic("row value misused"), false},
        {"time limit", errors::timeLimit(30000), true},
        {"user's stop", errors::stoppedByUser(), true},
        {"memory", errors::outOfMemory(512 << 20), true},
        {"value too big", errors::valueTooBig("string or blob too big"), true},
        {"too complex",
         errors::queryTooComplex("Expression tree is too large (maximum depth 1000)"), true},
        {"nested too deep", errors::queryTooComplex("parser stack overflow"), true},
        {"not authorized", errors::notAuthorized("not authorized"), true},
        {"too many fields", errors::tooManyFields("largo.csv", 5000), true},
        {"table locked", errors::locked("/dati"), true},
        {"damaged table", errors::unrecognisedFormat("/dati/t.dbf", "intestazione danneggiata"),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TestoCondizioneRifiutata(c.error.description(), syntax),
                  c.ownWords ? c.error.description() : syntax);
    }
}
