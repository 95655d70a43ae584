#include "core/model/ModelFile.hpp"

#include <fstream>
#include <sstream>

namespace fea {

bool ModelFile::open(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  std::ostringstream text;
  text << in.rdbuf();
  setText(text.str());
  return true;
}

void ModelFile::setText(const std::string& text) {
  lines_.clear();
  position_ = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    start = end + 1;
  }
}

bool ModelFile::next(std::string& line) {
  if (atEnd()) return false;
  line = lines_[static_cast<std::size_t>(position_++)];
  return true;
}

void ModelFile::stepBack() {
  if (position_ > 0) --position_;
}

}  // namespace fea
