#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "install/fetcher_steps.h"
#include "platform/c_file.h"

// The zip form a Java archive must have (APPNOTE.TXT, sections 4.3.16, 4.3.14 and 4.3.15):
// read from the end, as every zip reader does.
namespace velka {
namespace {

constexpr std::uint32_t end_record_signature = 0x06054b50;
constexpr std::uint32_t zip64_locator_signature = 0x07064b50;
constexpr std::uint32_t zip64_end_record_signature = 0x06064b50;
constexpr std::uint32_t central_header_signature = 0x02014b50;
constexpr std::uint64_t end_record_size = 22;
constexpr std::uint64_t zip64_locator_size = 20;
constexpr std::uint64_t zip64_end_record_size = 56;
constexpr std::uint64_t longest_comment = 0xFFFF;

std::uint64_t little_endian(std::string_view bytes, std::size_t offset, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = count; i-- > 0;) {
    value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
  }
  return value;
}

// Reads pieces of one file at given offsets.
class ArchiveFile {
 public:
  Status open(const std::filesystem::path& path) {
    file_.reset(platform::open_c_file(path, "rb"));
    if (!file_ || platform::seek_c_file(file_.get(), 0, SEEK_END) != 0) return os_error();
    const std::int64_t end = platform::tell_c_file(file_.get());
    if (end < 0) return os_error();
    length_ = static_cast<std::uint64_t>(end);
    return {};
  }
  std::uint64_t length() const { return length_; }

  // Exactly `count` bytes at `offset`, or an error when the file is shorter.
  Result<std::string> read(std::uint64_t offset, std::uint64_t count) {
    if (offset > length_ || count > length_ - offset) return fail("an offset beyond the end");
    std::string bytes(count, '\0');
    if (platform::seek_c_file(file_.get(), static_cast<std::int64_t>(offset), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, count, file_.get()) != count) {
      return os_error();
    }
    return bytes;
  }

 private:
  static Error os_error() {
    return Error{std::error_code(errno, std::generic_category()).message()};
  }
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::uint64_t length_ = 0;
};

// Where the central directory should be, as the end records say.
struct CentralDirectory {
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
  std::uint64_t ends_at = 0;  // where the record after it begins
};

// The last end-of-central-directory record whose comment reaches exactly the end of the file.
Result<std::uint64_t> find_end_record(ArchiveFile& file) {
  if (file.length() < end_record_size) return fail("too short for a zip archive");
  const std::uint64_t tail_length = std::min(file.length(), end_record_size + longest_comment);
  const Result<std::string> tail = file.read(file.length() - tail_length, tail_length);
  if (!tail) return tail.failure();
  for (std::uint64_t at = tail_length - end_record_size + 1; at-- > 0;) {
    if (little_endian(*tail, at, 4) == end_record_signature &&
        at + end_record_size + little_endian(*tail, at + 20, 2) == tail_length) {
      return file.length() - tail_length + at;
    }
  }
  return fail("no end of central directory record");
}

Result<CentralDirectory> zip64_directory(ArchiveFile& file, std::uint64_t end_record) {
  if (end_record < zip64_locator_size) return fail("no zip64 end record locator");
  const Result<std::string> locator =
      file.read(end_record - zip64_locator_size, zip64_locator_size);
  if (!locator || little_endian(*locator, 0, 4) != zip64_locator_signature) {
    return fail("no zip64 end record locator");
  }
  const std::uint64_t record_at = little_endian(*locator, 8, 8);
  const Result<std::string> record = file.read(record_at, zip64_end_record_size);
  if (!record || little_endian(*record, 0, 4) != zip64_end_record_signature) {
    return fail("no zip64 end record");
  }
  return CentralDirectory{.entries = little_endian(*record, 32, 8),
                          .size = little_endian(*record, 40, 8),
                          .offset = little_endian(*record, 48, 8),
                          .ends_at = record_at};
}

Result<CentralDirectory> central_directory(ArchiveFile& file) {
  const Result<std::uint64_t> end_record = find_end_record(file);
  if (!end_record) return end_record.failure();
  const Result<std::string> record = file.read(*end_record, end_record_size);
  if (!record) return record.failure();
  const CentralDirectory directory{.entries = little_endian(*record, 10, 2),
                                   .size = little_endian(*record, 12, 4),
                                   .offset = little_endian(*record, 16, 4),
                                   .ends_at = *end_record};
  // Values too large for these fields are all ones, and the zip64 record holds them.
  if (directory.entries == 0xFFFF || directory.size == 0xFFFFFFFF ||
      directory.offset == 0xFFFFFFFF) {
    return zip64_directory(file, *end_record);
  }
  return directory;
}

}  // namespace

Status check_zip_archive(const std::filesystem::path& file) {
  ArchiveFile archive;
  if (Status opened = archive.open(file); !opened) return opened;
  const Result<CentralDirectory> directory = central_directory(archive);
  if (!directory) return directory.failure();
  if (directory->offset > directory->ends_at ||
      directory->size != directory->ends_at - directory->offset) {
    return fail("the central directory does not end where the end record begins");
  }
  if (directory->entries == 0) return {};
  const Result<std::string> first = archive.read(directory->offset, 4);
  if (!first || little_endian(*first, 0, 4) != central_header_signature) {
    return fail("no central directory where the end record places it");
  }
  return {};
}

}  // namespace velka
