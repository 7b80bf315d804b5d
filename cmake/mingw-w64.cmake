# Cross build of the Win32 host with Debian's mingw-w64 (posix thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELU_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELU_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELU_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VELU_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VELU_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# No mingw runtime DLLs to ship: the C++ runtime and threads are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
