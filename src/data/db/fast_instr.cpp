#include "data/db/fast_instr.h"

#include "data/db/database_errors.h"
#include "data/db/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velu {
namespace {

// Y's bytes and the search table over them; the searcher keeps iterators into
// `bytes`, so a needle is built in place and never moved.
struct Needle {
    explicit Needle(std::string b) : bytes(std::move(b)), searcher(bytes.cbegin(), bytes.cend()) {}
    Needle(const Needle&) = delete;
    Needle& operator=(const Needle&) = delete;

    std::string bytes;
    std::boyer_moore_horspool_searcher<std::string::const_iterator> searcher;
};

// The value's bytes, or none when SQLite ran out of memory converting it (an
// empty blob has no pointer either, and is simply empty).
std::optional<std::string_view> bytesOf(sqlite3_value* value, bool blob)
{
    const void* data = blob ? sqlite3_value_blob(value) : static_cast<const void*>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    if (!data)
        return size == 0 ? std::optional(std::string_view()) : std::nullopt;
    return std::string_view(static_cast<const char*>(data), size_t(size));
}

void instr(sqlite3_context* context, int, sqlite3_value** argv)
{
    const int haystackType = sqlite3_value_type(argv[0]);
    const int needleType = sqlite3_value_type(argv[1]);
    if (haystackType == SQLITE_NULL || needleType == SQLITE_NULL)
        return sqlite3_result_null(context);
    const bool blobs = haystackType == SQLITE_BLOB && needleType == SQLITE_BLOB;

    auto* needle = static_cast<Needle*>(sqlite3_get_auxdata(context, 1));
    if (!needle) {
        const auto bytes = bytesOf(argv[1], blobs);
        if (!bytes)
            return sqlite3_result_error_nomem(context);
        needle = new Needle(std::string(*bytes));
        // SQLite keeps it for the following rows while Y stays the same, and
        // frees it (at once when it cannot keep it).
        sqlite3_set_auxdata(context, 1, needle, [](void* p) { delete static_cast<Needle*>(p); });
        needle = static_cast<Needle*>(sqlite3_get_auxdata(context, 1));
        if (!needle)
            return sqlite3_result_error_nomem(context);
    }

    const auto bytes = bytesOf(argv[0], blobs);
    if (!bytes)
        return sqlite3_result_error_nomem(context);
    const std::string_view haystack = *bytes;
    if (needle->bytes.empty())
        return sqlite3_result_int(context, 1);
    const auto at = std::search(haystack.begin(), haystack.end(), needle->searcher);
    if (at == haystack.end())
        return sqlite3_result_int(context, 0);
    // A match of valid UTF-8 starts on a character; count the characters before it.
    sqlite3_int64 position = 1;
    for (auto c = haystack.begin(); c != at; ++c) {
        if (blobs || (static_cast<unsigned char>(*c) & 0xC0) != 0x80)
            ++position;
    }
    sqlite3_result_int64(context, position);
}

}  // namespace

void useFastInstr(SqliteConnection& connection)
{
    const int rc = sqlite3_create_function_v2(connection.handle(), "instr", 2,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, &instr,
                                              nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(rc, QStringLiteral("cannot register instr: ") + QString::fromUtf8(sqlite3_errstr(rc)));
}

}  // namespace velu
