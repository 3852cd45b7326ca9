// Writes frozen_corpus.txt. DrawQRCode takes its code page from the process,
// so the program runs itself once per code page ("--part") and merges:
//
//   make_frozen_corpus tests/encoder/frozen_corpus.txt
//
// Run it only on the code whose outputs are to be frozen.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "encoder/CodePage.h"
#include "tests/encoder/FrozenCorpus.h"

using namespace tarnwick;

namespace {

// Child mode: each child reads its own code page. Encoder lines do not depend on it, so only the
// UTF-8 child writes them, and each child writes draw lines only for its own cases, so each line
// is written exactly once.
int WritePart()
{
    const int codePage = AnsiCodePage();
    for (const corpus::Case& c : corpus::MakeCases()) {
        if (codePage == CodePageUtf8)
            std::cout << corpus::EncoderLine(c) << '\n';
        if (c.ProcessCodePage == codePage)
            std::cout << corpus::DrawLine(c) << '\n';
    }
    return 0;
}

bool ReadPart(const char* Self, int CodePage, std::vector<std::string>& Lines)
{
    // The child gets TARNWICK_CODEPAGE in its environment, which sets its code page before the
    // library loads; single quotes keep the program path one shell word.
    const std::string command = "TARNWICK_CODEPAGE=" + std::to_string(CodePage) + " '" + Self + "' --part";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    std::string line;
    // Lines are split on newline characters, and any text after the last newline is dropped.
    for (int ch; (ch = std::fgetc(pipe)) != EOF;) {
        if (ch == '\n') {
            Lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(ch);
        }
    }
    // The part succeeds only if the child exits with status zero; lines read before a failure stay
    // in Lines.
    return pclose(pipe) == 0;
}

// By case, the encoder's line first.
bool Before(const std::string& A, const std::string& B)
{
    // The index is read after the "E " or "D " prefix; at equal indices the greater letter 'E'
    // goes first.
    const int a = std::stoi(A.substr(2)), b = std::stoi(B.substr(2));
    return a != b ? a < b : A[0] > B[0];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--part") == 0)
        return WritePart();
    if (argc != 2) {
        std::cerr << "usage: make_frozen_corpus OUTPUT\n";
        return 2;
    }
    // The buffer is zeroed and one byte is held back because readlink writes no terminator.
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        std::cerr << "cannot find this program\n";
        return 1;
    }
    std::vector<std::string> lines;
    for (const int codePage : {CodePageUtf8, CodePageShiftJis, CodePageGbk}) {
        if (!ReadPart(self, codePage, lines)) {
            std::cerr << "the part for code page " << codePage << " failed\n";
            return 1;
        }
    }
    std::sort(lines.begin(), lines.end(), Before);
    std::ofstream out(argv[1]);
    out << "# Frozen outputs of the encoder and DrawQRCode; cases are made again by\n"
           "# tests/encoder/FrozenCorpus.cpp. Written by make_frozen_corpus.\n"
           "# E index t<text bytes>:<hash> s<segments>:<hash> [v<version> m<mask> x<modules hash>\n"
           "#   r<rectangles>:<hash, module units>]\n"
           "# D index w<result word> [b<Bounds after the call>] [r<rectangle array hash>]\n"
           "#   [p<fills>:<painting calls hash>]\n"
           "# Hashes are the top 48 bits of 64-bit FNV-1a.\n"
        << "# cases " << corpus::MakeCases().size() << '\n';
    for (const std::string& line : lines)
        out << line << '\n';
    // Exits with 1 if writing the output file failed.
    return out ? 0 : 1;
}
