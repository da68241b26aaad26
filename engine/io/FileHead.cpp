/*
 * Reads the leading bytes of a regular file together with its full size, refusing anything else.
 */
#include "engine/io/FileHead.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>

namespace engine {

Result<FileHead> ReadFileHead(const std::filesystem::path& path, std::size_t count) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return Fail("cannot open '" + path.string() +
                "': " + (ec ? ec.message() : std::string("not a file")));
  }
  FileHead head;
  head.size = std::filesystem::file_size(path, ec);
  if (ec) return Fail("cannot read '" + path.string() + "': " + ec.message());
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot open '" + path.string() + "'");
  // A 10-byte file asked for 64 bytes gets a buffer of 10, so a large count costs nothing on small
  // files.
  head.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(head.size, count)));
  in.read(reinterpret_cast<char*>(head.bytes.data()),
          static_cast<std::streamsize>(head.bytes.size()));
  // Cut to what was really read, as the file may have shrunk since its size was taken.
  head.bytes.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

}  // namespace engine
