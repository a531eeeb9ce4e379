#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/AtomicFileWriter.h"
#include "common/OutputFiles.h"
#include "common/TextFile.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

namespace trivenca {
namespace {

std::size_t filesIn(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

TEST(AtomicFileWriter, ReplacesTheFileOnlyWhenCommitted) {
    const auto dir = test::freshDir("atomic_writer");
    const auto path = dir / "out.txt";
    writeFileAtomic(path, "old");
    {
        AtomicFileWriter w(path);
        w.append(std::string(3 << 20, 'a')); // more than one piece
        w.append("end");
        // not committed: an error on the way leaves the old file
    }
    EXPECT_EQ(readFileBytes(path), "old");
    EXPECT_EQ(filesIn(dir), 1u);
    {
        AtomicFileWriter w(path);
        w.append(std::string(3 << 20, 'a'));
        w.append("end");
        w.commit();
    }
    const std::string bytes = readFileBytes(path);
    EXPECT_EQ(bytes.size(), (3u << 20) + 3);
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "end");
    EXPECT_EQ(filesIn(dir), 1u);
}

// A file far larger than the pieces handed to the disk while it is written:
// small and large appends, one crossing each hand-over, land in order.
TEST(AtomicFileWriter, ALargeFileIsWrittenWhole) {
    const auto dir = test::freshDir("atomic_writer_large");
    const auto path = dir / "big.txt";
    writeFileAtomic(path, "old");
    std::string expected;
    {
        AtomicFileWriter w(path);
        for (std::size_t piece = 0; expected.size() < (100u << 20); ++piece) {
            const std::size_t size = piece % 3 == 0 ? (7u << 20) + piece : 1000 + piece;
            std::string bytes(size, static_cast<char>('a' + piece % 26));
            bytes.back() = '\n';
            w.append(bytes);
            expected += bytes;
        }
        EXPECT_EQ(readFileBytes(path), "old");
        w.commit();
    }
    EXPECT_TRUE(readFileBytes(path) == expected);
    EXPECT_EQ(filesIn(dir), 1u);
}

// A file of a piece or more goes to the disk piece by piece from the
// writer's own thread: every size about a piece's edge lands whole, in
// order, whatever the sizes of the appends.
TEST(AtomicFileWriter, FilesAboutAPiecesEdgeAreWrittenWhole) {
    constexpr std::size_t P = AtomicFileWriter::kPiece;
    const struct {
        std::size_t size, append;
    } cases[] = {
        {0, 1},
        {1, 1},
        {P - 1, 4096},
        {P, P},
        {P + 1, P},
        {P + 1, 1000},
        {2 * P, 3 * P},
        {3 * P + 5, 777777},
        {5 * P - 3, P - 1},
    };
    const auto dir = test::freshDir("atomic_writer_pieces");
    const auto path = dir / "out.txt";
    for (const auto& c : cases) {
        std::string expected(c.size, '\0');
        for (std::size_t i = 0; i < c.size; ++i)
            expected[i] = static_cast<char>('a' + (i * 7919 + i / 4096) % 26);
        {
            AtomicFileWriter w(path);
            for (std::size_t at = 0; at < c.size; at += c.append)
                w.append(std::string_view(expected).substr(at, c.append));
            w.commit();
        }
        EXPECT_TRUE(readFileBytes(path) == expected) << c.size << " in " << c.append;
        EXPECT_EQ(filesIn(dir), 1u) << c.size;
    }
}

// The disk refusing a piece written from the writer's thread (here, over
// the largest file the process may write) is the writer's error, and the
// old file stays.
TEST(AtomicFileWriter, APieceTheDiskRefusesIsAFileError) {
    const auto dir = test::freshDir("atomic_writer_refused");
    const auto path = dir / "big.txt";
    writeFileAtomic(path, "old");
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before;
    limit.rlim_cur = 3 * AtomicFileWriter::kPiece / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string message;
    try {
        AtomicFileWriter w(path);
        const std::string piece(AtomicFileWriter::kPiece / 2, 'x');
        for (int i = 0; i < 8; ++i)
            w.append(piece);
        w.commit();
    } catch (const FileError& e) {
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_NE(message.find("Error al escribir el fichero"), std::string::npos) << message;
    EXPECT_EQ(readFileBytes(path), "old");
    EXPECT_EQ(filesIn(dir), 1u);
}

TEST(AtomicFileWriter, AFolderThatIsNotThereIsAFileError) {
    EXPECT_THROW(AtomicFileWriter("/nonexistent-folder/x.txt"), FileError);
}

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_mode & 07777;
}

void plainBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The two ways of writing a file, which must be one writer with one set of
// checks: the whole bytes at once, or streamed piece by piece (a piece larger
// than the writer's buffer goes through too).
using Writer = std::function<void(const fs::path&, const std::string&)>;
const std::pair<const char*, Writer> kWriters[] = {
    {"writeFileAtomic", [](const fs::path& p, const std::string& b) { writeFileAtomic(p, b); }},
    {"AtomicFileWriter", [](const fs::path& p, const std::string& b) {
         AtomicFileWriter w(p);
         w.append(b.substr(0, 1));
         w.append(std::string(2 << 20, 'z'));
         w.append(b.substr(std::min<std::size_t>(1, b.size())));
         w.commit();
     }}};

std::string refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const FileError& e) {
        return e.what();
    }
    return {};
}

// What each writer must do with an output: the case sets the folder up and
// says what the output is and what must hold after the write (or what the
// refusal must say, with the output left as it was).
struct WriterCase {
    const char* name;
    std::function<fs::path(const fs::path& dir)> setUp;
    const char* refusal; // a part of the message; nullptr when written
    std::function<void(const fs::path& dir)> after;
};

TEST(SharedWriter, EveryWriterKeepsTheSameRules) {
    const WriterCase cases[] = {
        {"mode kept",
         [](const fs::path& d) {
             plainBytes(d / "f.txt", "old");
             ::chmod((d / "f.txt").c_str(), 0640);
             return d / "f.txt";
         },
         nullptr, [](const fs::path& d) { EXPECT_EQ(modeOf(d / "f.txt"), 0640u); }},
        {"link followed and kept",
         [](const fs::path& d) {
             fs::create_directory(d / "real");
             plainBytes(d / "real" / "f.txt", "old");
             fs::create_symlink("real/f.txt", d / "link.txt");
             return d / "link.txt";
         },
         nullptr,
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "link.txt"));
             EXPECT_NE(readFileBytes(d / "real" / "f.txt"), "old");
         }},
        {"folder refused",
         [](const fs::path& d) {
             fs::create_directory(d / "f.txt");
             return d / "f.txt";
         },
         "es una carpeta, no un fichero.",
         [](const fs::path& d) { EXPECT_TRUE(fs::is_directory(d / "f.txt")); }},
        {"folder that is a file",
         [](const fs::path& d) {
             plainBytes(d / "afile", "old");
             return d / "afile" / "f.txt";
         },
         "una parte de la ruta no es una carpeta.",
         [](const fs::path& d) { EXPECT_EQ(readFileBytes(d / "afile"), "old"); }},
        {"missing folder", [](const fs::path& d) { return d / "missing" / "f.txt"; }, "no existe.",
         [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "missing")); }},
    };
    for (const auto& [writerName, write] : kWriters) {
        for (const auto& c : cases) {
            const fs::path dir = test::freshDir("shared_writer");
            const fs::path out = c.setUp(dir);
            const std::string message = refusal([&] { write(out, "new"); });
            if (c.refusal) {
                EXPECT_NE(message.find(c.refusal), std::string::npos)
                    << writerName << ", " << c.name << ": " << message;
                EXPECT_NE(message.find(pathText(out)), std::string::npos) << message;
            } else {
                EXPECT_EQ(message, "") << writerName << ", " << c.name;
            }
            c.after(dir);
            // no temporary file is left behind
            for (const auto& e : fs::recursive_directory_iterator(dir))
                EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
                    << writerName << ", " << c.name << ": " << e.path();
            fs::remove_all(dir);
        }
    }
}

// A write-protected output is refused by both writers, as a plain overwrite
// would be, and stays as it was (the rename alone would have replaced it).
TEST(SharedWriter, AWriteProtectedFileIsRefusedByEveryWriter) {
    for (const auto& [writerName, write] : kWriters) {
        const fs::path dir = test::freshDir("shared_writer_protected");
        ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
        const fs::path file = dir / "f.txt";
        plainBytes(file, "old");
        test::giveToOrdinaryUser(file.c_str());
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        const Writer w = write;
        const int outcome = test::asOrdinaryUser([&] {
            const std::string message = refusal([&] { w(file, "new"); });
            return message == "No se puede escribir el fichero " + pathText(file) +
                                  ": no tiene permiso."
                       ? 0
                       : 1;
        });
        EXPECT_EQ(outcome, 0) << writerName;
        EXPECT_EQ(readFileBytes(file), "old") << writerName;
        EXPECT_EQ(modeOf(file), 0444u) << writerName;
        fs::remove_all(dir);
    }
}

// The cheap check before a long run refuses what the writer would refuse at
// its end, and creates nothing.
TEST(SharedWriter, TheCheckBeforeALongRunRefusesWhatTheWriterWould) {
    const fs::path dir = test::freshDir("output_check");
    plainBytes(dir / "afile", "x");
    fs::create_directory(dir / "folder");
    struct Case {
        fs::path out;
        const char* refusal; // nullptr when writable
    };
    const Case cases[] = {
        {dir / "new.txt", nullptr},
        {dir / "afile", nullptr},
        {"", nullptr},
        {dir / "folder", "es una carpeta, no un fichero."},
        {dir / "afile" / "x.txt", "es un fichero, no una carpeta."},
        {dir / "missing" / "x.txt", "no existe."},
    };
    for (const auto& c : cases) {
        const std::string message = refusal([&] { checkOutputWritable(c.out); });
        if (c.refusal)
            EXPECT_NE(message.find(c.refusal), std::string::npos) << c.out << ": " << message;
        else
            EXPECT_EQ(message, "") << c.out;
        // what the writer says of the same output
        if (c.refusal) {
            EXPECT_NE(refusal([&] { writeFileAtomic(c.out, "x"); }), "") << c.out;
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    EXPECT_NE(refusal([&] { makeOutputFolder(dir / "afile"); }).find("ya hay un fichero"),
              std::string::npos);
    EXPECT_NE(refusal([&] {
                  makeOutputFolder(dir / "afile" / "sub");
              }).find("No se puede crear la carpeta"),
              std::string::npos);
    makeOutputFolder(dir / "new" / "sub");
    EXPECT_TRUE(fs::is_directory(dir / "new" / "sub"));
    fs::remove_all(dir);
}

// No output may be an input of its run, whatever the path that names it, and
// no two outputs of a run may be one file.
TEST(OutputFiles, AnOutputThatIsAnInputOrAnotherOutputIsRefused) {
    const fs::path dir = test::freshDir("over_inputs");
    fs::create_directory(dir / "sub");
    plainBytes(dir / "in.txt", "x");
    fs::create_hard_link(dir / "in.txt", dir / "hard.txt");
    fs::create_symlink("in.txt", dir / "soft.txt");
    struct Case {
        std::vector<fs::path> outputs, inputs;
        const char* refusal; // nullptr when allowed
    };
    const char* input = "es también de entrada";
    const char* twice = "son el mismo fichero";
    const Case cases[] = {
        {{dir / "out.txt"}, {dir / "in.txt"}, nullptr},
        {{dir / "in.txt"}, {dir / "in.txt"}, input},
        {{dir / "sub" / ".." / "in.txt"}, {dir / "in.txt"}, input},
        {{dir / "hard.txt"}, {dir / "in.txt"}, input},
        {{dir / "soft.txt"}, {dir / "in.txt"}, input},
        {{dir / "out.txt"}, {dir / "x.txt", "", dir / "in.txt"}, nullptr},
        {{"", dir / "in.txt"}, {"", dir / "in.txt"}, input},
        {{dir / "out.txt", dir / "sub" / ".." / "out.txt"}, {dir / "in.txt"}, twice},
        {{dir / "a.txt", dir / "b.txt"}, {}, nullptr},
        {{dir / "in.txt", dir / "hard.txt"}, {}, twice},
    };
    for (const auto& c : cases) {
        const std::string message = refusal([&] { refuseOutputOverInputs(c.outputs, c.inputs); });
        if (c.refusal)
            EXPECT_NE(message.find(c.refusal), std::string::npos)
                << c.outputs[0] << ": " << message;
        else
            EXPECT_EQ(message, "") << c.outputs[0];
    }
    EXPECT_EQ(readFileBytes(dir / "in.txt"), "x");
    fs::remove_all(dir);
}

} // namespace
} // namespace trivenca
