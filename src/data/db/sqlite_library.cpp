/*
 * On Linux, defines the SQLite C functions the program calls under their own names, so callers
 * compile against sqlite3.h as usual while the real library is loaded at run time. The first call
 * of a forwarder goes through sqliteSymbol to sqliteLibrary, which loads the library if needed,
 * and keeps the address found in a local static; later calls jump straight through it. A missing
 * library or symbol ends the process with a message, so callers have no such error to handle. On
 * other platforms the library is linked normally and just its temporary-folder variable is passed
 * on.
 */
#include "data/db/sqlite_library.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX

#include <QLibrary>

#include <cstdarg>

// SQLite is opened on its first use rather than linked: the system's library
// binds over a thousand of its own symbols when it is loaded (a twentieth of
// the start-up work before the first frame), and only the database threads
// need it. Each function the application calls is defined below and goes on
// to the library's own, found once.

namespace velu {
namespace {

// Loads the library on the first call and returns the same object afterwards. Initialisation of a
// local static is thread-safe in C++, so two database threads arriving together load it once, the
// second waiting for the first.
QLibrary& sqliteLibrary()
{
    // Kept for the process's life, as a linked library is.
    static QLibrary* const library = [] {
        // The 0 is the library's major version: on Linux it makes Qt look for libsqlite3.so.0, the
        // name that runtime packages install. The plain libsqlite3.so usually comes with
        // development packages alone.
        auto* loaded = new QLibrary(QStringLiteral("sqlite3"), 0);
        // Loading here rather than leaving it to resolve gives a message with the loader's reason;
        // qFatal does not return.
        if (!loaded->load())
            qFatal("SQLite cannot be loaded: %s", qPrintable(loaded->errorString()));
        return loaded;
    }();
    return *library;
}

// Finds an exported symbol by name and casts its address to the type the caller names. Nothing
// checks that type against the library, so it has to match the real declaration; VELU_SQLITE
// derives it from sqlite3.h for this reason.
template <class Function>
Function sqliteSymbol(const char* name)
{
    // The lookup goes through the loaded library's handle, so it finds the library's function and
    // not the forwarder of the same name in this program, which would call itself endlessly.
    const QFunctionPointer symbol = sqliteLibrary().resolve(name);
    if (!symbol)
        qFatal("SQLite has no %s", name);
    return reinterpret_cast<Function>(symbol);
}

}  // namespace

// Returns the address of a variable, not of a function: resolve just happens to hand out function
// pointers, hence the second cast. Writing through the result changes the library's own global.
// The address is looked up anew on each call.
char** sqliteTemporaryDirectory()
{
    return reinterpret_cast<char**>(sqliteSymbol<QFunctionPointer>("sqlite3_temp_directory"));
}

}  // namespace velu

// The library's own function of that name, found on first use.
#define VELU_SQLITE(name) velu::sqliteSymbol<decltype(&::name)>(#name)

// Defines `name` with these parameters as a call of the library's own with these arguments.
#define VELU_SQLITE_FORWARD(result, name, parameters, arguments) \
    result name parameters                                       \
    {                                                            \
        static const auto real = VELU_SQLITE(name);              \
        return real arguments;                                   \
    }

extern "C" {

// Written by hand because C++ cannot pass a "..." list on to another variadic function. The
// arguments are packed in a va_list for sqlite3_vmprintf, which formats the same way. The text
// comes from SQLite's allocator, so it is released with sqlite3_free, and it is null when memory
// runs out.
char* sqlite3_mprintf(const char* format, ...)
{
    static const auto real = VELU_SQLITE(sqlite3_vmprintf);
    va_list arguments;
    va_start(arguments, format);
    char* text = real(format, arguments);
    va_end(arguments);
    return text;
}

// Each entry becomes a full function. The one for sqlite3_step, for example, resolves
// "sqlite3_step" into a static `real` and then returns real(a0). The parentheses keep a whole
// parameter list together as one macro argument, and the void entries work because C++ allows
// returning a void expression. The signatures must repeat those in sqlite3.h, or the compiler
// reports a conflict. A SQLite function newly used elsewhere needs an entry here, since without
// one the Linux build has nothing to link it to.
VELU_SQLITE_FORWARD(int, sqlite3_bind_blob, (sqlite3_stmt * a0, int a1, const void* a2, int n, void (*a4)(void*)),
                    (a0, a1, a2, n, a4))
VELU_SQLITE_FORWARD(int, sqlite3_bind_double, (sqlite3_stmt * a0, int a1, double a2), (a0, a1, a2))
VELU_SQLITE_FORWARD(int, sqlite3_bind_int64, (sqlite3_stmt * a0, int a1, sqlite3_int64 a2), (a0, a1, a2))
VELU_SQLITE_FORWARD(int, sqlite3_bind_null, (sqlite3_stmt * a0, int a1), (a0, a1))
VELU_SQLITE_FORWARD(int, sqlite3_bind_parameter_count, (sqlite3_stmt * a0), (a0))
VELU_SQLITE_FORWARD(int, sqlite3_bind_text, (sqlite3_stmt * a0, int a1, const char* a2, int a3, void (*a4)(void*)),
                    (a0, a1, a2, a3, a4))
VELU_SQLITE_FORWARD(sqlite3_int64, sqlite3_changes64, (sqlite3 * a0), (a0))
VELU_SQLITE_FORWARD(int, sqlite3_clear_bindings, (sqlite3_stmt * a0), (a0))
VELU_SQLITE_FORWARD(int, sqlite3_busy_timeout, (sqlite3 * a0, int ms), (a0, ms))
VELU_SQLITE_FORWARD(int, sqlite3_close_v2, (sqlite3 * a0), (a0))
VELU_SQLITE_FORWARD(const void*, sqlite3_column_blob, (sqlite3_stmt * a0, int iCol), (a0, iCol))
VELU_SQLITE_FORWARD(int, sqlite3_column_bytes, (sqlite3_stmt * a0, int iCol), (a0, iCol))
VELU_SQLITE_FORWARD(int, sqlite3_column_count, (sqlite3_stmt * pStmt), (pStmt))
VELU_SQLITE_FORWARD(double, sqlite3_column_double, (sqlite3_stmt * a0, int iCol), (a0, iCol))
VELU_SQLITE_FORWARD(sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt * a0, int iCol), (a0, iCol))
VELU_SQLITE_FORWARD(const char*, sqlite3_column_name, (sqlite3_stmt * a0, int N), (a0, N))
VELU_SQLITE_FORWARD(const unsigned char*, sqlite3_column_text, (sqlite3_stmt * a0, int iCol), (a0, iCol))
VELU_SQLITE_FORWARD(int, sqlite3_column_type, (sqlite3_stmt * a0, int iCol), (a0, iCol))

VELU_SQLITE_FORWARD(int, sqlite3_create_function_v2,
                    (sqlite3 * db, const char* zFunctionName, int nArg, int eTextRep, void* pApp,
                     void (*xFunc)(sqlite3_context*, int, sqlite3_value**),
                     void (*xStep)(sqlite3_context*, int, sqlite3_value**), void (*xFinal)(sqlite3_context*),
                     void (*xDestroy)(void*)),
                    (db, zFunctionName, nArg, eTextRep, pApp, xFunc, xStep, xFinal, xDestroy))
VELU_SQLITE_FORWARD(const char*, sqlite3_errmsg, (sqlite3 * a0), (a0))
VELU_SQLITE_FORWARD(const char*, sqlite3_errstr, (int a0), (a0))
VELU_SQLITE_FORWARD(int, sqlite3_extended_errcode, (sqlite3 * db), (db))
VELU_SQLITE_FORWARD(int, sqlite3_extended_result_codes, (sqlite3 * a0, int onoff), (a0, onoff))
VELU_SQLITE_FORWARD(int, sqlite3_finalize, (sqlite3_stmt * pStmt), (pStmt))
VELU_SQLITE_FORWARD(int, sqlite3_get_autocommit, (sqlite3 * a0), (a0))
VELU_SQLITE_FORWARD(void*, sqlite3_get_auxdata, (sqlite3_context * a0, int N), (a0, N))
VELU_SQLITE_FORWARD(int, sqlite3_initialize, (), ())
VELU_SQLITE_FORWARD(sqlite3_int64, sqlite3_last_insert_rowid, (sqlite3 * a0), (a0))
VELU_SQLITE_FORWARD(int, sqlite3_open_v2, (const char* filename, sqlite3** ppDb, int flags, const char* zVfs),
                    (filename, ppDb, flags, zVfs))
VELU_SQLITE_FORWARD(int, sqlite3_prepare_v2,
                    (sqlite3 * db, const char* zSql, int nByte, sqlite3_stmt** ppStmt, const char** pzTail),
                    (db, zSql, nByte, ppStmt, pzTail))
VELU_SQLITE_FORWARD(int, sqlite3_reset, (sqlite3_stmt * pStmt), (pStmt))
VELU_SQLITE_FORWARD(void, sqlite3_result_blob, (sqlite3_context * a0, const void* a1, int a2, void (*a3)(void*)),
                    (a0, a1, a2, a3))
VELU_SQLITE_FORWARD(void, sqlite3_result_double, (sqlite3_context * a0, double a1), (a0, a1))
VELU_SQLITE_FORWARD(void, sqlite3_result_error, (sqlite3_context * a0, const char* a1, int a2), (a0, a1, a2))
VELU_SQLITE_FORWARD(void, sqlite3_result_error_nomem, (sqlite3_context * a0), (a0))
VELU_SQLITE_FORWARD(void, sqlite3_result_int, (sqlite3_context * a0, int a1), (a0, a1))
VELU_SQLITE_FORWARD(void, sqlite3_result_int64, (sqlite3_context * a0, sqlite3_int64 a1), (a0, a1))
VELU_SQLITE_FORWARD(void, sqlite3_result_null, (sqlite3_context * a0), (a0))
VELU_SQLITE_FORWARD(void, sqlite3_result_text, (sqlite3_context * a0, const char* a1, int a2, void (*a3)(void*)),
                    (a0, a1, a2, a3))
VELU_SQLITE_FORWARD(void, sqlite3_set_auxdata, (sqlite3_context * a0, int N, void* a2, void (*a3)(void*)),
                    (a0, N, a2, a3))
VELU_SQLITE_FORWARD(int, sqlite3_step, (sqlite3_stmt * a0), (a0))
VELU_SQLITE_FORWARD(void*, sqlite3_user_data, (sqlite3_context * a0), (a0))
VELU_SQLITE_FORWARD(const void*, sqlite3_value_blob, (sqlite3_value * a0), (a0))
VELU_SQLITE_FORWARD(int, sqlite3_value_bytes, (sqlite3_value * a0), (a0))
VELU_SQLITE_FORWARD(double, sqlite3_value_double, (sqlite3_value * a0), (a0))
VELU_SQLITE_FORWARD(sqlite3_int64, sqlite3_value_int64, (sqlite3_value * a0), (a0))
VELU_SQLITE_FORWARD(const unsigned char*, sqlite3_value_text, (sqlite3_value * a0), (a0))
VELU_SQLITE_FORWARD(int, sqlite3_value_type, (sqlite3_value * a0), (a0))

}  // extern "C"

#else

#include <sqlite3.h>

namespace velu {

// Here the library is linked, so the address of its global is known without a lookup.
char** sqliteTemporaryDirectory()
{
    return &sqlite3_temp_directory;
}

}  // namespace velu

#endif
