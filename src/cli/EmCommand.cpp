/*
 * Runs the em command in two modes. Without --join, it reads the public and real percentages and
 * the money settings, computes the expected value of each input's columns, and ranks and writes
 * the result. With several inputs, each gets its own file in the folder named by -o. With --join,
 * it merges earlier data files and ranks them as one. All options are taken from args first, and
 * any dash argument left is an error. Every output is refused if it overlaps an input and checked
 * for writability before any input is read.
 */
#include <filesystem>
#include <iostream>

#include "cli/Cli.h"
#include "cli/SimulationArgs.h"
#include "common/AtomicFileWriter.h"
#include "common/Numbers.h"
#include "common/OutputFiles.h"
#include "common/TextFile.h"
#include "simulation/ExpectedValue.h"
#include "simulation/SimulationColumns.h"

namespace trivenca::cli {

namespace {

const char* kEmUsage =
    "Uso: trivenca-cli em COLUMNAS.txt... --public APOSTADAS.txt --real REAL.txt "
    "[--categories 14,13,...] [--distances 0,1,2] [--weights 58,32,10] [--order prob,em,premio] "
    "[--em-range MIN:MAX] [--winners-range MIN:MAX] [--min-score P] [--max-columns N] "
    "[--prob-positive] [--no-plus-one] [--info] [--data] -o SALIDA.txt\n"
    "     trivenca-cli em --join FICHERO.dce... [--real REAL.txt] [--categories ...] "
    "[--weights ...] [filtros] -o SALIDA.txt";

// Splits on commas and trims each item, keeping empty ones: "1,2" gives {"1","2"}, "1," gives
// {"1",""} because pos reaches size and one more empty item is pushed, and "" gives {""}.
std::vector<std::string> commaList(const std::string& text) {
    std::vector<std::string> v;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find(',', pos);
        if (end == std::string::npos) end = text.size();
        v.push_back(trimmed(text.substr(pos, end - pos)));
        pos = end + 1;
    }
    return v;
}

// An absent option keeps low..high. Text without ':' leaves b empty and is refused, as is either
// side failing parseDecimal; "1,5:3" gives 1.5 to 3 because ',' is also a decimal mark.
std::pair<double, double> rangeOption(Args& args, const std::string& name, double low,
                                      double high) {
    const std::string text = takeOption(args, name);
    if (text.empty()) return {low, high};
    // both ',' and '.' are decimal separators, so the bounds go with ':'
    const auto colon = text.find(':');
    const auto a = parseDecimal(text.substr(0, colon));
    const auto b = colon == std::string::npos ? std::nullopt : parseDecimal(text.substr(colon + 1));
    if (!a || !b)
        throw CliError("'" + text + "' no es un valor válido para " + name + " (MIN:MAX).");
    return {*a, *b};
}

// The output of one of several inputs, in the folder given by -o.
std::filesystem::path emOutputIn(const std::string& folder, const std::string& input,
                                 const EmOutput& out) {
    // Example: input "a/x.txt" gives folder/"x_" followed by the file name emDefaultOutput picks
    // for that input. The stem prefix keeps the outputs of different inputs apart within one
    // folder.
    return std::filesystem::path(folder) / (std::filesystem::path(input).stem().string() + "_" +
                                            emDefaultOutput(input, out).filename().string());
}

void printLog(const std::vector<std::string>& lines) {
    for (const auto& l : lines)
        std::cout << trimmed(l) << "\n";
}

} // namespace

int runEm(Args args) {
    const bool join = takeFlag(args, "--join");
    const std::string publicPath = takeOption(args, "--public");
    const std::string realPath = takeOption(args, "--real");
    const std::string output = takeOption(args, "-o");
    EmSettings s;
    EmOutput out;
    // The same category list goes to both the computation and the written output.
    s.categories = out.categories =
        parseCategories(takeOption(args, "--categories"), "--categories");
    if (const std::string d = takeOption(args, "--distances"); !d.empty()) {
        // Given --distances, every distance is cleared and only the listed ones from 0 to 4 are
        // set; a repeated value is harmless.
        s.distances = {};
        for (const auto& item : commaList(d)) {
            const auto v = parseInteger(item);
            if (!v || *v < 0 || *v > 4)
                throw CliError("'" + d + "' no es un valor válido para --distances (de 0 a 4).");
            s.distances[static_cast<std::size_t>(*v)] = true;
        }
    }
    if (const std::string w = takeOption(args, "--weights"); !w.empty()) {
        const auto items = commaList(w);
        // Exactly three integers are required. A fourth item, or any item that is not an integer,
        // fails the size or parse check.
        std::optional<int> v[3];
        for (std::size_t i = 0; i < 3 && i < items.size(); ++i)
            v[i] = parseInteger(items[i]);
        if (items.size() != 3 || !v[0] || !v[1] || !v[2])
            throw CliError("Revise que la ponderación está informada de forma correcta");
        out.weightProb = *v[0];
        out.weightEm = *v[1];
        out.weightPrize = *v[2];
    }
    if (const std::string o = takeOption(args, "--order"); !o.empty()) {
        // --order clears all three keys first, so "ninguno" leaves none set and "em" sets only
        // orderEm.
        out.orderProb = out.orderEm = out.orderPrize = false;
        if (o != "ninguno")
            for (const auto& item : commaList(o)) {
                if (item == "prob")
                    out.orderProb = true;
                else if (item == "em")
                    out.orderEm = true;
                else if (item == "premio")
                    out.orderPrize = true;
                else
                    throw CliError("'" + o +
                                   "' no es un valor válido para --order (prob, em, premio o "
                                   "ninguno).");
            }
    }
    std::tie(out.emLow, out.emHigh) = rangeOption(args, "--em-range", 0, 99999);
    std::tie(out.winnersLow, out.winnersHigh) = rangeOption(args, "--winners-range", 0, 99999);
    if (const std::string m = takeOption(args, "--min-score"); !m.empty()) {
        const auto v = parseDecimal(m);
        if (!v) throw CliError("'" + m + "' no es un valor válido para --min-score.");
        out.minScore = *v;
    }
    // --max-columns is only read when present, so out keeps its own default otherwise; its range
    // is 0 to 2^40.
    if (args.end() != std::find(args.begin(), args.end(), "--max-columns"))
        out.maxColumns = integerOption(args, "--max-columns", 0, 0, 1LL << 40);
    out.positiveProbOnly = takeFlag(args, "--prob-positive");
    out.addInformation = takeFlag(args, "--info");
    out.dataFile = takeFlag(args, "--data");
    // The extra winner is counted unless --no-plus-one is given.
    s.plusOneWinner = !takeFlag(args, "--no-plus-one");
    for (const auto& a : args)
        if (a.size() > 1 && a[0] == '-')
            throw CliError("Opción desconocida: " + a + "\n" + kEmUsage);
    // Every mode needs inputs and -o. Without --join, both percentage files are also required.
    if (args.empty() || output.empty() || (!join && (publicPath.empty() || realPath.empty())))
        throw CliError(kEmUsage);
    // the expected misses of --info come from the real percentages
    if (join && out.addInformation && realPath.empty())
        throw CliError("Con --join, --info necesita --real: los fallos esperados salen de los "
                       "porcentajes reales.");
    // Several inputs mean several outputs only without --join; joined files always yield one
    // output.
    const bool multi = !join && args.size() > 1;
    {
        // every file the run writes: the output (each input's in a folder;
        // one for all the files joined), and beside each input its data file
        std::vector<std::filesystem::path> inputs(args.begin(), args.end()), outputs;
        // A single run writes -o itself. Data files sit beside each input, and only outside
        // --join, which turns dataFile off later.
        if (!multi) outputs.push_back(output);
        for (const auto& input : args) {
            if (multi) outputs.push_back(emOutputIn(output, input, out));
            if (out.dataFile && !join) outputs.push_back(dataFilePath(input));
        }
        // config.txt counts as an input only without --join, since only that path reads the money
        // settings. Absent percentage paths go in empty.
        inputs.insert(inputs.end(),
                      {publicPath, realPath, join ? std::filesystem::path() : configFile()});
        refuseOutputOverInputs(outputs, inputs);
        // The folder is made after the overlap check but before the writability checks, since the
        // per-input outputs live inside it.
        if (multi) makeOutputFolder(output);
        for (const auto& o : outputs)
            checkOutputWritable(o);
    }
    // The real percentages are read in both modes: --join uses them for --info.
    if (!realPath.empty()) out.realPercents = readPercents(realPath);

    if (join) {
        EmData data;
        for (const auto& f : args)
            appendDataFile(readFileBytes(f), std::filesystem::path(f).filename().string(), data);
        std::cout << "Total columnas: " << data.size() << "\n";
        emStatistics(data, out.categories);
        std::cout << "Todos los calculos realizados.\n";
        // Joined data is not written back out as a data file, so no data path is passed.
        out.dataFile = false;
        const EmWritten w = rankAndWriteFiles(data, out, output, {});
        auto log = emWriteLog(w, output);
        std::swap(log[3], log[4]); // the count of written lines last
        printLog(log);
        return 0;
    }

    s.publicPercents = readPercents(publicPath);
    s.realPercents = out.realPercents;
    s.money = readMoney();
    PrizeTables tables;
    RunControl control = makeRunControl();
    // Several files: each gets its own output in the folder given by -o.
    std::vector<std::string> finalLog;
    // Each input is read, computed and written in turn. Sign faults go to stderr with their count,
    // and the run goes on with the readable columns.
    for (const auto& input : args) {
        SimulationColumns cols = readSimulationColumns(input);
        for (const SignFault& f : cols.faults)
            std::cerr << input << ": " << signFaultMessage(f) << "\n";
        // faultCount can exceed the faults kept; the difference is reported as one summary line.
        if (cols.faultCount > static_cast<std::int64_t>(cols.faults.size()))
            std::cerr << input << ": ... y " << cols.faultCount - cols.faults.size()
                      << " caracteres más que no son signos.\n";
        std::cout << logTime() << " Procesando " << cols.indexes.size() << " columnas\n";
        // The tables are not needed after the last file; each category's
        // own E.M. only for a data file.
        EmData data = computeExpectedValue(s, std::move(cols.indexes), std::move(cols.plenos),
                                           tables, control, EmMethod::Automatic,
                                           &input == &args.back(), out.dataFile);
        if (data.stopped) throw CliError("Cálculo interrumpido.");
        std::cout << logTime() << " Proceso Finalizado.\n";
        const std::filesystem::path path =
            multi ? emOutputIn(output, input, out) : std::filesystem::path(output);
        // the tables are not needed to write the last file
        if (&input == &args.back()) tables = PrizeTables{};
        const EmWritten w = rankAndWriteFiles(data, out, path, dataFilePath(input));
        auto log = emWriteLog(w, pathText(path));
        std::swap(log[3], log[4]);
        printLog(log);
    }
    return 0;
}

} // namespace trivenca::cli
