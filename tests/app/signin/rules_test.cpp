// The sign-in screens' rules as tables: links, address lists, the code filter, the texts of the
// code step, the server label, the picker's lines and the Google flow's pieces.

#include <QtTest>

#include "app/kit/Onboarding.h"
#include "app/model/EmailList.h"
#include "app/model/Links.h"
#include "app/signin/PickerState.h"
#include "app/signin/SignInFlow.h"
#include "app/signin/SignInProviders.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::signin;
using namespace vusk::app;

namespace {
using Items = std::vector<QueryItem>;
using Texts = std::vector<std::string>;
}  // namespace

// Checks the sign-in helpers by calling them directly, with no window or server: most slots hold a
// table of inputs and wanted results and loop over it. Link and address parsing come first, then
// the texts the screens show, then the pieces of the Google exchange. The slots share no fields,
// so a new case is usually just a new row. The one thing that outlasts its slot is the default
// locale, which the slot for people and row lines sets.
class RulesTest : public QObject {
  Q_OBJECT

 private slots:
  // The path is split on "/" before its escapes are decoded, so "c%2F1" stays one piece and reads
  // "c/1". Port and fragment appear in none of the results, and a broken escape such as "%zz" is
  // kept as typed, with scheme and host empty.
  void linksReadAsWritten() {
    struct Case {
      std::string text, scheme, host;
      Texts path;
      Items query;
    };
    const std::vector<Case> cases = {
        {"vusk://task/abc?comment=c1", "vusk", "task", {"abc"}, {{"comment", "c1"}}},
        // No case folding of scheme or host.
        {"VUSK://Task/abc", "VUSK", "Task", {"abc"}, {}},
        // Empty pieces dropped; a lone "/" leaves no id.
        {"vusk://inbox/", "vusk", "inbox", {}, {}},
        {"vusk://page//p1//", "vusk", "page", {"p1"}, {}},
        // Repeated and valueless keys, an empty value, escapes decoded and "+" kept.
        {"vusk://sign-in?token&token=&a=1+2%20b&a=x",
         "vusk",
         "sign-in",
         {},
         {{"token", std::nullopt}, {"token", ""}, {"a", "1+2 b"}, {"a", "x"}}},
        {"vusk://channel/c%2F1?thread=t#frag", "vusk", "channel", {"c/1"}, {{"thread", "t"}}},
        {"https://vusk.app:8443/join/ABCD1234?x=1",
         "https",
         "vusk.app",
         {"join", "ABCD1234"},
         {{"x", "1"}}},
        {"%zz", "", "", {"%zz"}, {}},
    };
    for (const auto& c : cases) {
      const Link link = parseLink(c.text);
      QCOMPARE(link.scheme, c.scheme);
      QCOMPARE(link.host, c.host);
      // The link's text is passed as the message so that a failure names the row it came from.
      QVERIFY2(link.path == c.path, c.text.c_str());
      QVERIFY2(link.query == c.query, c.text.c_str());
    }
    const Link l = parseLink("vusk://sign-in?token&token=x");
    // The first item counts: written without "=", it has no value.
    QVERIFY(!l.value("token"));
    // A key written with "=" and nothing after it has an empty string as its value, which is not
    // the same as having no value.
    QCOMPARE(parseLink("vusk://x?k=").value("k"), std::optional<std::string>(""));
    // A route matches only when scheme and host are both exact: another case or a longer scheme is
    // refused.
    QVERIFY(parseLink("vusk://task/a").hasRoute("task"));
    QVERIFY(!parseLink("vusk://Task/a").hasRoute("task"));
    QVERIFY(!parseLink("vusks://task/a").hasRoute("task"));
  }

  // Splitting keeps the order, the case and the duplicates of what was pasted. It strips quotes
  // and parentheses around an address but not the dots, dashes, plus signs and underscores inside
  // it, and pieces left empty vanish.
  void emailLists() {
    const std::vector<std::pair<std::string, Texts>> splits = {
        {"a@x.io, b@y.io;c@z.io\td@w.io\ne@v.io  f@u.io",
         {"a@x.io", "b@y.io", "c@z.io", "d@w.io", "e@v.io", "f@u.io"}},
        {"\"Ann@X.io\" (bo@y.io) 'c@z.io'", {"Ann@X.io", "bo@y.io", "c@z.io"}},
        // Angle brackets are symbols, not punctuation: they stay.
        {"<a@x.io>", {"<a@x.io>"}},
        {"a@x.io, a@x.io,, ;", {"a@x.io", "a@x.io"}},
        {"\xE2\x80\x83"
         "a.b-c+d_e@x.io\xC2\xA0",
         {"a.b-c+d_e@x.io"}},
        {"\"\" , ()", {}},
    };
    for (const auto& [text, want] : splits) QVERIFY2(EmailList::split(text) == want, text.c_str());

    // Two @ signs in a row pass while two set apart fail, so a plain count of @ would not satisfy
    // this table.
    const std::vector<std::pair<std::string, bool>> checks = {
        {"ada@example.com", true},
        {"ada@@example.com", true},
        {"ada@example", false},
        {"ada example.com", false},
        {"a da@example.com", false},
        {"a@b@c.io", false},
        {"@example.com", false},
        {"ada@", false},
        {"", false},
    };
    for (const auto& [text, want] : checks)
      QVERIFY2(EmailList::looksValid(text) == want, text.c_str());
  }

  // Other characters are dropped before the cut to six, so "Code: 123-456" still yields all six
  // digits. Digits are not limited to ASCII: Arabic-Indic digits, superscripts, circled numbers
  // and fractions pass through unchanged.
  void codeFilterAndTexts() {
    const std::vector<std::pair<QString, QString>> codes = {
        {"12a3", "123"},
        {"1234567", "123456"},
        {"123 456", "123456"},
        {"Code: 123-456", "123456"},
        {QString::fromUtf8("\u0661\u0662\u0663\u0664\u0665\u0666"),
         QString::fromUtf8("\u0661\u0662\u0663\u0664\u0665\u0666")},
        {QString::fromUtf8("\u00B2\u2460\u00BD4"), QString::fromUtf8("\u00B2\u2460\u00BD4")},
        {"12345678", "123456"},
    };
    for (const auto& [typed, want] : codes) QCOMPARE(codeDigits(typed), want);
    QCOMPARE(devCodeText("123456"), QStringLiteral("123 456"));
    // The two halves are the first three and the last three characters, so four characters
    // overlap: "123" and "234".
    QCOMPARE(devCodeText("1234"), QStringLiteral("123 234"));
    QCOMPARE(normalisedEmail("  \tAda@Example.COM \t"), QStringLiteral("ada@example.com"));
  }

  void serverLabels() {
    const std::vector<std::pair<QString, QString>> labels = {
        {"http://127.0.0.1:4000", "127.0.0.1"},
        {"https://api.vusk.app/v1", "api.vusk.app"},
        {"vusk.example.com", "vusk.example.com"},
        {"127.0.0.1:4000", "127.0.0.1:4000"},
        {"", ""},
    };
    for (const auto& [address, want] : labels) QCOMPARE(serverLabel(address), want);
  }

  // At most two first names are shown, and the rest is the count less the names shown, not less
  // the names given: three names with a count of 3 give 3 - 2 = 1 other. With no names the line
  // falls back to the member count.
  void peopleAndRowLines() {
    struct Case {
      Texts names;
      std::int64_t count;
      std::string want;
    };
    const std::vector<Case> cases = {
        {{}, 1, "1 member"},
        {{}, 0, "0 members"},
        {{}, 5, "5 members"},
        {{"Alpha One"}, 1, "Alpha"},
        {{"Alpha One"}, 2, "Alpha and 1 other"},
        {{"Alpha One", "Beta Two"}, 2, "Alpha and Beta"},
        {{"Alpha One", "Beta Two"}, 3, "Alpha, Beta and 1 other"},
        {{"Alpha One", "Beta Two", "Gamma Three"}, 3, "Alpha, Beta and 1 other"},
        {{"Alpha One", "Beta Two"}, 7, "Alpha, Beta and 5 others"},
        {{"A", "B", "C", "D", "E", "F"}, 6, "A, B and 4 others"},
        {{"   "}, 1, "   "},
    };
    for (const auto& c : cases) QCOMPARE(peopleLine(c.names, c.count), c.want);

    // This one card is changed step by step, so each check relies on the fields set above it.
    WorkspaceCardRecord card;
    card.memberCount = 1;
    QCOMPARE(invitedLine(card), std::string("1 member"));
    card.memberCount = 4;
    card.inviterName = "  Grace  Hopper";
    QCOMPARE(invitedLine(card), std::string("Grace invited you · 4 members"));
    card.inviterName = "   ";
    QCOMPARE(invitedLine(card), std::string("4 members"));

    // No restore time has been set yet, so the line ends after its first part.
    QCOMPARE(restoreLine(card, "UTC"), std::string("You deleted it"));
    // The wanted dates are in US English form. The default locale holds for the whole process,
    // later slots included.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Midnight UTC is still 19:00 on March 4 in New York, five hours behind, so the two zones must
    // give different days.
    card.restoreUntil = 1772668800;  // 2026-03-05 00:00 UTC
    QCOMPARE(restoreLine(card, "UTC"), std::string("You deleted it · restore until Mar 5"));
    // The zone decides the day.
    QCOMPARE(restoreLine(card, "America/New_York"),
             std::string("You deleted it · restore until Mar 4"));

    WorkspaceCardRecord ws;
    ws.name = "Acme";
    QCOMPARE(expiredNote(ws),
             std::string("That invite to Acme has expired. Ask whoever sent it for a new invite."));
    ws.inviterName = "Grace Hopper";
    QCOMPARE(expiredNote(ws),
             std::string("That invite to Acme has expired. Ask Grace for a new invite."));
  }

  // Colours follow the exact characters: the composed and the decomposed form of the same letter
  // differ. They are not unique either, as "abc" shares the colour of an empty name.
  void tiles() {
    const std::vector<std::pair<QString, QString>> hexes = {
        {"", "#5B7FE0"},
        {"A", "#8E4EC6"},
        {"Ann", "#B4472E"},
        {"abc", "#5B7FE0"},
        {QString::fromUtf8("\u00D6"), "#0F766E"},
        {QString::fromUtf8("O\u0308"), "#30A46C"},
    };
    for (const auto& [name, want] : hexes) QCOMPARE(kit::personHex(name), want);
    QCOMPARE(kit::workspaceLetter("  acme"), QStringLiteral("A"));
    QCOMPARE(kit::workspaceLetter(" \t "), QString());
    // Upper-casing can lengthen the text, so the letter may be two characters.
    QCOMPARE(kit::workspaceLetter(QString::fromUtf8("\u00DFeta")), QStringLiteral("SS"));
    // Unlike the workspace letter, this one does not trim. It takes a whole visible character, so
    // a combining mark stays with its base.
    QCOMPARE(kit::personLetter(" ann"), QStringLiteral(" "));
    QCOMPARE(kit::personLetter(QString::fromUtf8("O\u0308la")), QString::fromUtf8("O\u0308"));
  }

  void googlePieces() {
    // Each character carries six bits and there is no padding: 32 bytes are 256 bits, hence 43
    // characters, and 16 bytes give 22.
    const std::string verifier = SignInProviders::randomURLSafe(32);
    QCOMPARE(verifier.size(), std::size_t(43));
    QCOMPARE(SignInProviders::randomURLSafe(16).size(), std::size_t(22));
    for (char c : verifier)
      QVERIFY(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
    // The verifier and challenge of RFC 7636, appendix B.
    QCOMPARE(SignInProviders::challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
             std::string("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    // A literal plus must become %2B, because form decoding reads a bare "+" as a space. Slashes
    // and colons stay as they are.
    QCOMPARE(SignInProviders::formEncoded(
                 {{"code", "4/a+b c&d=e"}, {"redirect_uri", "http://127.0.0.1:5/oauth2redirect"}}),
             QByteArray("code=4/a%2Bb%20c%26d%3De&redirect_uri=http://127.0.0.1:5/oauth2redirect"));

    struct Callback {
      std::string target;
      std::optional<std::string> code;
    };
    // A code counts only when the state matches the expected "S". The first state decides, so a
    // second, different one changes nothing.
    const std::vector<Callback> callbacks = {
        {"/oauth2redirect?state=S&code=C", "C"},
        {"/oauth2redirect?code=C&state=S", "C"},
        {"/oauth2redirect?code=C", std::nullopt},
        {"/oauth2redirect?code=C&state=T", std::nullopt},
        {"/oauth2redirect?state=S", std::nullopt},
        {"/oauth2redirect?state=S&code", std::nullopt},
        {"/oauth2redirect?state=S&state=T&code=C", "C"},
    };
    for (const auto& c : callbacks) {
      const auto got = SignInProviders::callbackCode(c.target, "S");
      if (c.code)
        QCOMPARE(got.value(), *c.code);
      else
        QCOMPARE(got.error().message, std::string(SignInProviders::kGoogleNoCode));
    }

    struct Answer {
      QByteArray body;
      std::optional<std::string> token;
      std::string message;
    };
    // A string id_token wins even beside an error description. Failing that, the description is
    // shown; a bare error code, a token of another type or a body that is not an object gives the
    // fixed message.
    const std::vector<Answer> answers = {
        {R"({"id_token":"T","access_token":"A"})", "T", {}},
        {R"({"id_token":"T","error_description":"no"})", "T", {}},
        {R"({"error_description":"Bad Request"})", std::nullopt, "Bad Request"},
        {R"({"error":"invalid_grant"})", std::nullopt,
         std::string(SignInProviders::kGoogleNoToken)},
        {R"({"id_token":5})", std::nullopt, std::string(SignInProviders::kGoogleNoToken)},
        {R"([1])", std::nullopt, std::string(SignInProviders::kGoogleNoToken)},
    };
    for (const auto& a : answers) {
      const auto got = SignInProviders::idToken(a.body);
      if (a.token)
        QCOMPARE(got.value(), *a.token);
      else
        QCOMPARE(got.error().message, a.message);
    }
    // For a body that is not JSON only the presence of a message is checked, not its wording.
    QVERIFY(!SignInProviders::idToken("not json").error().message.empty());
    QCOMPARE(SignInProviders::apple().error().message,
             std::string(SignInProviders::kAppleUnavailable));
  }
};

VUSK_QT_TEST_GUILESS(RulesTest)
#include "rules_test.moc"
