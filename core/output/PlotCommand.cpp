/*
 * Writes the two result files of a PLOT command. The results are collected into one model first,
 * both file names are derived from the listing name, and each file is then written from that same
 * model. The outcome is told on the screen.
 */
#include "core/output/PlotCommand.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "core/output/OutputFile.hpp"
#include "core/output/ResultModel.hpp"
#include "core/output/SvgWriter.hpp"
#include "core/output/VtuWriter.hpp"

namespace fea {
namespace {

std::string Lower(std::string text) {
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string ResultFileName(const std::string& listingPath, std::int32_t plotNumber, const std::string& extension) {
  std::filesystem::path base(listingPath);
  const std::string own = Lower(base.extension().string());
  // For the second plot, "run.out" gives "run-2.vtu". A listing called "run.svg" gives
  // "run.svg.svg" on the first plot.
  if (own != ".vtu" && own != ".svg") base.replace_extension();
  std::string name = base.string();
  if (plotNumber > 1) name += "-" + std::to_string(plotNumber);
  return name + extension;
}

void PlotCommand(AnalysisRun& run, std::int32_t plotNumber) {
  ResultModel model;
  if (!CollectResults(run, model)) {
    run.screen.write(Line(' ').text("PLOT: the element results could not be formed; no result files written"));
    return;
  }
  const std::string& listing = run.shared.listingPath;
  if (listing.empty()) return;
  const std::string vtu = ResultFileName(listing, plotNumber, ".vtu");
  const std::string svg = ResultFileName(listing, plotNumber, ".svg");
  const bool vtuWritten = WriteOutputFile(vtu, [&](std::ostream& out) { WriteVtu(out, model); });
  PictureField field = PictureField::Displacement;
  if (!ResolvePictureField(field)) {
    run.screen.write(Line(' ').text("PLOT: ").text(kPictureFieldSettingName).text(" is displacement or von-mises;"
                                                                                  " the picture shows the displacement"));
  }
  // Tried even when the first file failed, so one unwritable name does not cost the other file,
  // and each failure gets its own message below.
  const bool svgWritten = WriteOutputFile(svg, [&](std::ostream& out) { WriteSvg(out, model, field); });
  if (vtuWritten && svgWritten) {
    run.screen.write(Line(' ').text("Result files: ").text(vtu).text("  ").text(svg));
    return;
  }
  if (!vtuWritten) run.screen.write(Line(' ').text("PLOT: cannot write ").text(vtu));
  if (!svgWritten) run.screen.write(Line(' ').text("PLOT: cannot write ").text(svg));
}

}  // namespace fea
