// Every refusal of a document has one result and one wording, whoever asks.
#include <gtest/gtest.h>

#include "Common/StringHelper.h"
#include "extraction/MuInterface/ImageOutputDev.h"
#include "extraction/MuInterface/MuInterface.h"
#include "extraction/MuInterface/OpenResult.h"
#include "support/TestSupport.h"

using dvopen::EOpenResult;

TEST(OpenResult, CodesAndWordings) {
    struct Case {
        long code;
        bool passwordGiven;
        EOpenResult result;
        const char* wordingPart;
    };
    const Case cases[] = {
        {3, false, EOpenResult::Opened, ""},
        {0, true, EOpenResult::Opened, ""},
        {CMuInterface::emOpenNoContext, false, EOpenResult::EngineCannotStart, "engine could not start"},
        {CMuInterface::emOpenBadPassword, false, EOpenResult::NeedsPassword, "none was given"},
        {CMuInterface::emOpenBadPassword, true, EOpenResult::WrongPassword, "the password is wrong"},
        {CMuInterface::emOpenEngineError, false, EOpenResult::NotAPdf, "not a PDF"},
        {CMuInterface::emOpenPageCountBeyondFile, false, EOpenResult::PageCountBeyondFile, "more pages than it holds"},
        {CMuInterface::emOpenDamagedPageTree, false, EOpenResult::DamagedPageTree, "page tree is damaged"},
        {-99, false, EOpenResult::NotAPdf, "not a PDF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dvopen::OpenResultOf(c.code, c.passwordGiven), c.result) << c.code;
        const std::string line = dvopen::OpenResultMessage(c.result);
        if (c.result == EOpenResult::Opened) {
            EXPECT_TRUE(line.empty());
        } else {
            EXPECT_NE(line.find(c.wordingPart), std::string::npos) << line;
        }
    }
}

TEST(OpenResult, RealFilesGiveTheirResult) {
    struct Case {
        const char* fixture;
        const char* password;
        EOpenResult result;
    };
    const Case cases[] = {
        {"jobs/pages3.pdf", "", EOpenResult::Opened},
        {"jobs/protected.pdf", "", EOpenResult::NeedsPassword},
        {"jobs/protected.pdf", "nope", EOpenResult::WrongPassword},
        {"extraction/not_a_pdf.pdf", "", EOpenResult::NotAPdf},
        // A one-page file whose page tree claims a billion pages.
        {"robustness/count_billion.pdf", "", EOpenResult::PageCountBeyondFile},
        // Page trees counting -4 and -1 (and 4294967292, which the engine
        // reads as -4): the count is not one of the open's own codes.
        {"robustness/count_minus4.pdf", "", EOpenResult::DamagedPageTree},
        {"robustness/count_minus1.pdf", "", EOpenResult::DamagedPageTree},
        {"robustness/count_wrapped.pdf", "", EOpenResult::DamagedPageTree},
        // Its honest original still opens: the bound refuses only the lie.
        {"extraction/letter.pdf", "", EOpenResult::Opened},
    };
    for (const Case& c : cases) {
        CMuInterface mu;
        const long code = mu.Open(FromUtf8(dvtest::Fixture(c.fixture).string()), c.password, "");
        mu.Close();
        EXPECT_EQ(dvopen::OpenResultOf(code, *c.password != '\0'), c.result) << c.fixture;
    }
}

// The renderer (page images, recognition) opens the file on its own and must
// refuse the claimed count the same way instead of reporting a damaged file.
TEST(OpenResult, RendererRefusesAClaimedCountLikeTheCapture) {
    CXpdfImageOutputDev renderer(FromUtf8(dvtest::Fixture("robustness/count_billion.pdf").string()), "");
    EXPECT_EQ(renderer.GetPageCount(), CMuInterface::emOpenPageCountBeyondFile);
    CXpdfImageOutputDev negative(FromUtf8(dvtest::Fixture("robustness/count_minus4.pdf").string()), "");
    EXPECT_EQ(negative.GetPageCount(), CMuInterface::emOpenDamagedPageTree);
    CXpdfImageOutputDev honest(FromUtf8(dvtest::Fixture("extraction/letter.pdf").string()), "");
    EXPECT_EQ(honest.GetPageCount(), 1);
}
