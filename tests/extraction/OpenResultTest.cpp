// Every refusal of a document has one result and one wording, whoever asks.
#include <gtest/gtest.h>

#include "Common/StringHelper.h"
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
    };
    for (const Case& c : cases) {
        CMuInterface mu;
        const long code = mu.Open(FromUtf8(dvtest::Fixture(c.fixture).string()), c.password, "");
        mu.Close();
        EXPECT_EQ(dvopen::OpenResultOf(code, *c.password != '\0'), c.result) << c.fixture;
    }
}
