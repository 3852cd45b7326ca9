// Every case of the frozen corpus against the outcome stored when the corpus
// was written (frozen_corpus.txt, made by make_frozen_corpus). A differing
// line means an output changed: a rectangle, a module, a segment, a word.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "encoder/CodePage.h"
#include "tests/encoder/FrozenCorpus.h"

namespace tarnwick::corpus {
namespace {

struct Stored {
    int Cases = 0;
    std::map<int, std::string> Encoder;
    std::map<int, std::string> Draw;
};

const Stored& Load()
{
    static const Stored stored = [] {
        Stored s;
        std::ifstream in(FROZEN_CORPUS_FILE);
        EXPECT_TRUE(in) << "cannot read " << FROZEN_CORPUS_FILE;
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("# cases ", 0) == 0)
                s.Cases = std::stoi(line.substr(8));
            if (line.size() < 3 || line[0] == '#')
                continue;
            const int index = std::stoi(line.substr(2));
            (line[0] == 'E' ? s.Encoder : s.Draw)[index] = line;
        }
        return s;
    }();
    return stored;
}

// Reports the first few differences in full and counts the rest.
class Differences {
public:
    void Check(const Case& C, const std::string* Expected, const std::string& Actual)
    {
        ++FChecked;
        if (Expected != nullptr && *Expected == Actual)
            return;
        if (++FFailed <= 10)
            ADD_FAILURE() << Describe(C) << "\n  stored: " << (Expected ? *Expected : "(none)")
                          << "\n  now:    " << Actual;
    }
    void Finish(size_t Stored)
    {
        EXPECT_EQ(FFailed, 0) << FFailed << " of " << FChecked << " cases differ";
        EXPECT_EQ(static_cast<size_t>(FChecked), Stored) << "cases checked against lines stored";
        EXPECT_GT(FChecked, 0);
    }

private:
    int FChecked = 0;
    int FFailed = 0;
};

TEST(FrozenCorpus, TheCasesAreTheOnesStored)
{
    const Stored& stored = Load();
    EXPECT_EQ(static_cast<size_t>(stored.Cases), MakeCases().size());
    EXPECT_EQ(stored.Encoder.size(), MakeCases().size());
}

TEST(FrozenCorpus, Encoder)
{
    const Stored& stored = Load();
    Differences differences;
    for (const Case& c : MakeCases()) {
        const auto it = stored.Encoder.find(c.Index);
        differences.Check(c, it == stored.Encoder.end() ? nullptr : &it->second, EncoderLine(c));
    }
    differences.Finish(stored.Encoder.size());
}

// The cases of the code page this process was started with.
TEST(FrozenCorpus, DrawQRCode)
{
    const Stored& stored = Load();
    Differences differences;
    size_t expected = 0;
    for (const Case& c : MakeCases()) {
        if (c.ProcessCodePage != AnsiCodePage())
            continue;
        const auto it = stored.Draw.find(c.Index);
        ASSERT_NE(it, stored.Draw.end()) << Describe(c);
        ++expected;
        differences.Check(c, &it->second, DrawLine(c));
    }
    differences.Finish(expected);
}

}  // namespace
}  // namespace tarnwick::corpus
