/*
 * Opens the decoder module once per run and hands every caller the same TDecoderModule. It looks
 * beside the running executable, then in two folders relative to it, then wherever the dynamic
 * loader searches. It then resolves the module's three entry points, and Loaded() is true only
 * when all of them are found.
 */
#include "cli/DecoderModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace {

TDecoderModule Load()
{
    TDecoderModule module;
    std::string folder;
    char self[PATH_MAX];
    // One byte of the buffer is held back, and readlink does not terminate what it writes, so n
    // bounds the copy. On failure, folder stays empty and the first three candidates become
    // relative names.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        folder.assign(self, static_cast<size_t>(n));
        folder.erase(folder.rfind('/') + 1);
    }
    void* handle = nullptr;
    for (const std::string& path : {folder + kDecodeModule, folder + TARNWICK_DECODER_DIR + kDecodeModule,
                                    folder + "../lib/tarnwick/" + kDecodeModule, std::string(kDecodeModule)}) {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr)
            break;
        // Only the first failure's dlerror text is kept: the one for the module beside the
        // executable.
        if (module.Problem.empty())
            module.Problem = dlerror();
    }
    if (handle == nullptr)
        return module;
    // Left loaded: the process ends soon, and unloading a C++ library at exit gains nothing.
    module.Decode = reinterpret_cast<TDecodeFunction>(dlsym(handle, kDecodeFunction));
    module.Free = reinterpret_cast<TDecodedFreeFunction>(dlsym(handle, kDecodedFreeFunction));
    module.ReadPng = reinterpret_cast<TReadPngFunction>(dlsym(handle, kReadPngFunction));
    // Once the module opens, Problem is cleared when all three symbols resolve. When any symbol is
    // missing, it holds a fixed message in place of the loader's text.
    module.Problem = module.Loaded() ? std::string() : std::string(kDecodeModule) + " lacks its functions";
    return module;
}

}  // namespace

const TDecoderModule& DecoderModule()
{
    static const TDecoderModule module = Load();  // on first use; thread-safe since C++11
    return module;
}
