/*
 * Checks how vCard text becomes contacts and how an address book hands them out. The constants
 * below are complete cards in differing versions, charsets and line endings; the tests either join
 * them into one string for readVCards or write them to a file that a VCardAddressBook then reads.
 * Bad input is placed between good cards, so a test sees both the reported reason and that the
 * neighbours survive. Access requests are answered through callbacks, which is why those tests
 * poll an atomic flag with runUntil before looking at results.
 */
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LogCapture.h"
#include "foundation/Dispatch.h"
#include "foundation/Paths.h"
#include "services/ScriptedAddressBook.h"
#include "services/VCard.h"
#include "services/VCardAddressBook.h"
#include "services/detail/VCardLines.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace services;

// Bytes that are not text, so a decoding slip shows.
std::string photoBytes(int seed) {
    // 37 is odd, so the first 256 steps run through all 256 byte values, zero and the line-end
    // bytes included. With seed 1 the bytes start 1, 38, 75. Another seed shifts the sequence, so
    // two cards with swapped pictures would not compare equal.
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>((i * 37 + seed) & 0xff));
    return bytes;
}

std::string base64(const std::string& bytes) {
    // Index n holds the character for the 6-bit value n, so the order of this string is the
    // encoding itself.
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Takes whole groups of three bytes. Writing the test as i + 2 < size avoids subtracting from
    // an unsigned size, which would wrap round for short input.
    for (; i + 2 < bytes.size(); i += 3) {
        const auto n = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
        // Cuts the 24 bits into four 6-bit values from the top: shifts 18, 12, 6 and 0.
        for (int s = 18; s >= 0; s -= 6) out.push_back(alphabet[(n >> s) & 63]);
    }
    // One or two bytes are left over. One byte gives two characters and "==", two bytes give three
    // and "=": "hello" leaves "lo" after the first group and ends in "bG8=".
    if (i < bytes.size()) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out.push_back(alphabet[(n >> 18) & 63]);
        out.push_back(alphabet[(n >> 12) & 63]);
        out += i + 1 < bytes.size() ? std::string(1, alphabet[(n >> 6) & 63]) + "=" : std::string("==");
    }
    return out;
}

// Folds a long value the way vCard writers do: 75 characters, then CRLF and a space.
std::string fold(const std::string& line) {
    std::string out;
    // A 300-byte picture is 400 base64 characters; with the 27 of Zhang's property name and
    // parameters that makes 427, so five pieces of 75, a last one of 52, and five folds. The count
    // is in bytes, which is harmless here because the folded lines are ASCII.
    for (std::size_t i = 0; i < line.size(); i += 75) {
        if (i > 0) out += "\r\n ";
        out += line.substr(i, 75);
    }
    return out;
}

// The plain 3.0 case: CRLF line ends, two numbers whose punctuation must survive, and a folded
// picture marked ENCODING=b.
const std::string kZhangSan =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:张;三;;;\r\nFN:张三\r\n"
    "TEL;TYPE=CELL:+86 138-0013-8000\r\nTEL;TYPE=HOME:(010) 6552 1234\r\nEMAIL:zs@example.com\r\n" +
    fold("PHOTO;ENCODING=b;TYPE=JPEG:" + base64(photoBytes(1))) + "\r\nEND:VCARD\r\n";
// Differs from the first card in nearly every form: bare LF ends (though the folds inside its
// picture are CRLF), no FN line, a number written as a tel: URI, a TEL behind an "item1." group
// prefix, and the picture as a data: URI.
const std::string kLiXiaoming =
    "BEGIN:VCARD\nVERSION:4.0\nN:李;小明;;;\nTEL;VALUE=uri;TYPE=cell:tel:+86-139-1111-2222\n"
    "item1.TEL:139.2222.3333\n" +
    fold("PHOTO:data:image/png;base64," + base64(photoBytes(2))) + "\nEND:VCARD\n";
const std::string kWangWu =  // an older phone's export, quoted-printable names
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B;=E4=BA=94;;;\r\n"
    "TEL;CELL:13700001111\r\nEND:VCARD\r\n";
// The name is raw GBK bytes, which are not valid UTF-8; the CHARSET parameter is what makes them
// readable.
const std::string kZhaoLiuGbk =  // the same kind of export in the phone's own charset
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=GBK:\xD5\xD4;\xC1\xF9;;;\r\nTEL;CELL:13900002222\r\nEND:"
    "VCARD\r\n";
// A card with an empty family name, which must stay empty and not take over the given name.
const std::string kAnna = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Anna;;;\r\nTEL:0049 30 1234\r\nEND:VCARD\r\n";

class AddressBookTest : public harness::TestEnvironment {
protected:
    // Writes the text as the member's contacts file and returns its path, replacing what an
    // earlier call in the same test wrote. The checks are EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    std::filesystem::path writeBook(const std::string& text) {
        const auto path = fnd::Paths::documents() / "contacts.vcf";
        EXPECT_TRUE(fnd::Paths::ensureDirectory(path.parent_path()).ok());
        EXPECT_TRUE(fnd::writeFileAtomically(path, text).ok());
        return path;
    }
};

// Five cards of three versions, two kinds of line end and two charsets stand in one file, so the
// reader has to settle these for each card. People come back in file order, which the fixed
// indexes below rely on.
TEST_F(AddressBookTest, ReadsChineseNamesSeveralNumbersAndPictures) {
    VCardAddressBook book(writeBook(kZhangSan + kLiXiaoming + kWangWu + kZhaoLiuGbk + kAnna),
                          AuthorizationStatus::Authorized);
    auto people = book.allPeople();
    ASSERT_TRUE(people.ok()) << people.error().message;
    ASSERT_EQ(people->size(), 5u);

    const Person& zhang = (*people)[0];
    EXPECT_EQ(zhang.lastName, "张");
    EXPECT_EQ(zhang.firstName, "三");
    EXPECT_EQ(zhang.phones, (std::vector<std::string>{"+86 138-0013-8000", "(010) 6552 1234"}));
    EXPECT_EQ(zhang.imageData, photoBytes(1));

    const Person& li = (*people)[1];
    EXPECT_EQ(li.lastName + li.firstName, "李小明");
    // The "tel:" scheme is gone from the first number but its dashes stay: numbers are taken as
    // written, not normalised.
    EXPECT_EQ(li.phones, (std::vector<std::string>{"+86-139-1111-2222", "139.2222.3333"}));
    EXPECT_EQ(li.imageData, photoBytes(2));

    EXPECT_EQ((*people)[2].lastName + (*people)[2].firstName, "王五");
    EXPECT_EQ((*people)[2].phones, std::vector<std::string>{"13700001111"});
    EXPECT_TRUE((*people)[2].imageData.empty());

    EXPECT_EQ((*people)[3].lastName + (*people)[3].firstName, "赵六");

    EXPECT_EQ((*people)[4].lastName, "");
    EXPECT_EQ((*people)[4].firstName, "Anna");
}

TEST_F(AddressBookTest, MalformedCardIsSkippedAndTheOthersKept) {
    std::string foldedPieces;
    // Four bytes a piece, so 250000 pieces make 1,000,000 bytes.
    for (int i = 0; i < 250000; ++i) foldedPieces += "\r\n =";
    struct Case {
        const char* name;
        std::string card;
        const char* reason;
    };
    // Each card breaks one rule. The name that is not UTF-8 uses the same bytes as the GBK card,
    // but without a CHARSET to explain them.
    const Case cases[] = {
        {"no end before the next card", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:赵;六;;;\r\nTEL:111\r\n",
         "no END:VCARD"},
        {"line without a value", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:赵;六;;;\r\nTEL 111\r\nEND:VCARD\r\n",
         "a line without a value"},
        {"unknown version", "BEGIN:VCARD\r\nVERSION:9.9\r\nN:赵;六;;;\r\nEND:VCARD\r\n",
         "unsupported version"},
        {"name not UTF-8", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:\xD5\xD4;\xC1\xF9;;;\r\nTEL:111\r\nEND:VCARD\r\n",
         "name is not UTF-8"},
        {"unknown charset", "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=NO-SUCH-SET:ab;;;\r\nEND:VCARD\r\n",
         "name is not UTF-8"},
        // A megabyte folded into a quarter of a million pieces without a colon, each ending as
        // a soft break would (once read in time quadratic in the pieces: many minutes).
        {"a long folded line without a value",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:赵;六;;;\r\nX" + foldedPieces + "\r\nEND:VCARD\r\n",
         "a line without a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad card sits between two good ones. It is therefore number 2 in the reason, and
        // finding Anna shows that reading picks up again at the next BEGIN even when the bad card
        // has no END.
        const auto result = readVCards(kZhangSan + c.card + kAnna);
        ASSERT_EQ(result.people.size(), 2u);
        EXPECT_EQ(result.people[0].lastName, "张");
        EXPECT_EQ(result.people[1].firstName, "Anna");
        ASSERT_EQ(result.skipped.size(), 1u);
        EXPECT_EQ(result.skipped[0], std::string("card 2: ") + c.reason);
    }
    // A file cut off inside its last card keeps the complete ones.
    const auto truncated = readVCards(kZhangSan + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:赵;");
    EXPECT_EQ(truncated.people.size(), 1u);
    EXPECT_EQ(truncated.skipped, std::vector<std::string>{"card 2: no END:VCARD"});
}

TEST_F(AddressBookTest, BrokenPictureKeepsTheContactWithoutIt) {
    const auto result = readVCards(
        "BEGIN:VCARD\nVERSION:3.0\nN:张;三\nTEL:1\nPHOTO;ENCODING=b;TYPE=JPEG:not*base64!\nEND:VCARD\n");
    ASSERT_EQ(result.people.size(), 1u);
    EXPECT_TRUE(result.people[0].imageData.empty());
    EXPECT_EQ(result.people[0].phones, std::vector<std::string>{"1"});
    // A bad picture counts as a warning, not as a skipped card, and the message gives the card's
    // number without its contents.
    EXPECT_EQ(result.warnings, std::vector<std::string>{"card 1: photo is not valid base64"});
}

TEST_F(AddressBookTest, Base64DecodingAcceptsOnlyWellFormedText) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    // Missing padding and folds inside the text are accepted. A character outside the alphabet,
    // text after the padding, or a lone last character, whose 6 bits cannot fill a byte, makes the
    // whole decode fail.
    const Case cases[] = {
        {"aGVsbG8=", "hello"},      {"aGVsbG8", "hello"},
        {"aGVs\r\n bG8=", "hello"}, {"aGVsbG8h", "hello!"},
        {"aGV$bG8=", std::nullopt}, {"aGVsbG8=aGVs", std::nullopt},
        {"a", std::nullopt},        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decodeBase64(c.text), c.expected);
    }
}

TEST_F(AddressBookTest, FileBookNeedsAccessAndAnswersRequestsOnAnotherThread) {
    const auto path = writeBook(kZhangSan);
    // No status is given, so the book starts without access and must refuse to list people until a
    // request is granted.
    auto book = std::make_shared<VCardAddressBook>(path);
    auto denied = book->allPeople();
    ASSERT_FALSE(denied.ok());
    EXPECT_EQ(denied.error().code, static_cast<int>(AddressBookError::NotAuthorized));

    std::atomic<bool> answered{false};
    std::atomic<bool> granted{false};
    std::thread::id answerThread;
    book->requestAccess([&](bool g) {
        answerThread = std::this_thread::get_id();
        granted = g;
        // Set last: the test waits on this flag and then reads answerThread, which is not atomic
        // and relies on this store to publish it.
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return answered.load(); }, 5.0));
    EXPECT_TRUE(granted);
    EXPECT_NE(answerThread, std::this_thread::get_id());
    EXPECT_EQ(book->authorizationStatus(), AuthorizationStatus::Authorized);
    EXPECT_EQ(book->allPeople()->size(), 1u);

    VCardAddressBook refused(path, AuthorizationStatus::Denied);
    // The flag must be cleared before it is waited on again. granted still holds true from the
    // first book, so finding it false shows that this callback ran with a refusal.
    answered = false;
    refused.requestAccess([&](bool g) {
        granted = g;
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return answered.load(); }, 5.0));
    EXPECT_FALSE(granted);
    EXPECT_EQ(refused.authorizationStatus(), AuthorizationStatus::Denied);

    // Access is given here, so the error can come only from the file and has to carry the other
    // code.
    VCardAddressBook missing(env().home() / "nowhere.vcf", AuthorizationStatus::Authorized);
    auto unreadable = missing.allPeople();
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.error().code, static_cast<int>(AddressBookError::Unreadable));
}

// The book is read as the application's own files are: what is no regular file, or is longer
// than a book can be, is unreadable at once (a FIFO in its place is not waited on: with a
// blocking open this test would hang here). A link to the member's export is followed.
TEST_F(AddressBookTest, AFifoOrAnOversizedFileIsUnreadableAtOnceAndALinkIsFollowed) {
    const auto folder = env().home() / "Books";
    std::filesystem::create_directories(folder);
    const auto fifo = folder / "fifo.vcf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = folder / "huge.vcf";
    {
        // The inner block closes the stream, so the text is on disk before the file is stretched.
        // It begins with a valid card, so size is the only ground for refusing it.
        std::ofstream out(huge, std::ios::binary);
        out << kZhangSan;
    }
    // Sparse: its size is past the limit without the bytes being written.
    std::filesystem::resize_file(huge, kAddressBookFileLimit + 1);
    // The folder stands for a third kind of path that is not a regular file.
    for (const auto& path : {fifo, huge, folder}) {
        SCOPED_TRACE(path.filename().string());
        LogCapture log;
        // Read on a thread of its own, so that a read that waits fails the test, not hangs it.
        std::atomic<bool> done{false};
        fnd::Result<std::vector<Person>> people = std::vector<Person>{};
        std::thread reader([&] {
            people = VCardAddressBook(path, AuthorizationStatus::Authorized).allPeople();
            done = true;
        });
        const bool atOnce = runUntil([&] { return done.load(); }, 10.0);
        if (!atOnce) {
            // A writer that comes and goes ends the waiting reader's open and its read.
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        // Must come before the ASSERTs: returning with a joinable thread would end the program,
        // and people may be read only once the reader has finished writing it.
        reader.join();
        ASSERT_TRUE(atOnce) << "the read waited";
        ASSERT_FALSE(people.ok());
        EXPECT_EQ(people.error().code, static_cast<int>(AddressBookError::Unreadable));
        EXPECT_NE(log.text().find("address book file cannot be read"), std::string::npos) << log.text();
    }

    const auto link = folder / "linked.vcf";
    std::filesystem::create_symlink(writeBook(kZhangSan + kAnna), link);
    auto linked = VCardAddressBook(link, AuthorizationStatus::Authorized).allPeople();
    ASSERT_TRUE(linked.ok()) << linked.error().message;
    EXPECT_EQ(linked->size(), 2u);
}

// The fold's cost, counted: joining a line folded into many pieces searches its name and
// parameters once, not once per piece (that was quadratic: a megabyte took many minutes).
TEST_F(AddressBookTest, AFoldedLineIsSearchedForItsColonOnce) {
    const struct {
        const char* name;
        const char* piece;
    } cases[] = {{"CRLF and a space, each piece an =", "\r\n ="},
                 {"CRLF and a space", "\r\n x"},
                 {"LF and a tab", "\n\tx"}};
    for (const auto& [name, piece] : cases) {
        SCOPED_TRACE(name);
        std::string pieces;
        for (int i = 0; i < 2000; ++i) pieces += piece;
        const std::string card = "BEGIN:VCARD\r\nX" + pieces + "\r\nEND:VCARD\r\n";
        std::size_t scanned = 0;
        const auto lines = detail::logicalVCardLines(card, &scanned);
        ASSERT_GE(lines.size(), 3u);
        // The X plus 2000 one-character pieces, with the line ends and fold characters removed.
        EXPECT_EQ(lines[1].size(), 2001u);
        // In the first case the folded line ends in "=", which looks like a quoted-printable soft
        // break; the END line must still stand by itself.
        EXPECT_EQ(lines[2], "END:VCARD");
        // The first card is 14 + 2000 * 4 + 13 = 8027 bytes. Searching the joined line again after
        // each piece would look at about two million characters, far past this bound.
        EXPECT_LE(scanned, card.size());
    }
}

TEST_F(AddressBookTest, ReadingLogsNoNamesOrNumbers) {
    VCardAddressBook book(
        writeBook(kZhangSan + "BEGIN:VCARD\nVERSION:3.0\nN:赵;六\nTEL 5551234\nEND:VCARD\n"),
        AuthorizationStatus::Authorized);
    LogCapture log;
    ASSERT_TRUE(book.allPeople().ok());
    const auto text = log.text();
    // Shows that the capture really saw the read; without it the absence of the names below would
    // prove nothing.
    EXPECT_NE(text.find("skipped card 2"), std::string::npos) << text;
    for (const char* secret : {"张", "赵", "0013-8000", "5551234"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST_F(AddressBookTest, ScriptedBookIsInstalledAndAnswersWhenTold) {
    auto book = ScriptedAddressBook::installed();
    ASSERT_NE(book, nullptr);
    book->setPeople({Person{"三", "张", {"+86 138"}, "jpeg"}});
    EXPECT_EQ(AddressBook::shared()->authorizationStatus(), AuthorizationStatus::NotDetermined);

    // A grant adds 1 and a refusal 100, so the sum gives both the number and the kind of answers,
    // and a single refusal can never look like the expected 1 or 2.
    std::atomic<int> answers{0};
    AddressBook::shared()->requestAccess([&](bool granted) { answers += granted ? 1 : 100; });
    // Lets queued work finish first, so that a zero means the request is being held and not merely
    // late.
    dispatch::waitForIdleForTesting();
    EXPECT_EQ(answers.load(), 0);
    EXPECT_EQ(book->pendingRequestCount(), 1u);
    EXPECT_EQ(book->answerAccessRequests(true), 1u);
    ASSERT_TRUE(runUntil([&] { return answers.load() == 1; }, 5.0));
    EXPECT_EQ(AddressBook::shared()->allPeople()->at(0).lastName, "张");

    // Asked again once decided: answered at once with the same decision.
    AddressBook::shared()->requestAccess([&](bool granted) { answers += granted ? 1 : 100; });
    ASSERT_TRUE(runUntil([&] { return answers.load() == 2; }, 5.0));
}

}  // namespace
