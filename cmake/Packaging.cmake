# Packages from the install components: `cmake --build build --target package`.
# Debian packages on Linux; the Windows installer and zip elsewhere.
# The Windows installer and zip are named after the program they install.
if(WIN32)
  set(CPACK_PACKAGE_NAME Tasselgrid)
else()
  set(CPACK_PACKAGE_NAME tarnwick)
endif()
set(CPACK_PACKAGE_VENDOR "The Tarnwick authors")
set(CPACK_PACKAGE_CONTACT "The Tarnwick authors <tarnwick@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR NSIS ZIP)
  # The Debian packages take their synopses from the first line of each
  # component's description instead.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "QR Code encoder in one call")
else()
  set(CPACK_GENERATOR DEB)
endif()

if(WIN32)
  # A Windows folder of its own: Program Files\Tasselgrid, or the zip's folder.
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Tasselgrid)
  set(CPACK_PACKAGE_EXECUTABLES Tasselgrid Tasselgrid)
  set(CPACK_NSIS_DISPLAY_NAME Tasselgrid)
  set(CPACK_NSIS_PACKAGE_NAME Tasselgrid)
  # The installer records its folder under Software\<vendor>\Tasselgrid, where
  # Tasselgrid.exe looks to learn that it runs installed; no version in the
  # key, so that the program need not know which installer put it there.
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Tasselgrid)
  # The installer's script is CMake's own with our changes (its head says
  # which), among them the makensis target. The 64-bit installer installs
  # into the 64-bit Program Files and writes the 64-bit registry view that
  # the program reads.
  list(PREPEND CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/nsis)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_TARNWICK_NSIS_TARGET amd64-unicode)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  else()
    set(CPACK_TARNWICK_NSIS_TARGET x86-unicode)
  endif()
  # The program lies at the top of its folder, not in bin\ (CPack's default
  # for the shortcuts and the finish page).
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN Tasselgrid.exe)
  # The program's icon for the installer, the uninstaller and Apps & features.
  set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/Tasselgrid.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_BINARY_DIR}/Tasselgrid.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME Tasselgrid.exe)
else()
  set(CPACK_PACKAGING_INSTALL_PREFIX ${TARNWICK_PACKAGE_PREFIX})
endif()
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds libTarnwick.so.1 in the build tree; the packages that
# need it depend on libtarnwick1 of the same version (component dependencies).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libtarnwick1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The loader's cache is updated by libc's trigger (CPack's own postinst and
# postrm also run ldconfig, which is redundant but harmless).
configure_file(packaging/libtarnwick1.triggers ${PROJECT_BINARY_DIR}/packaging/libtarnwick1/triggers COPYONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/libtarnwick1/triggers)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "QR Code encoder in one call
libTarnwick turns a text into a finished QR Code symbol (model 2, versions 1
to 40, levels L to H, with the GB/T 18284 Chinese-character mode on request)
and hands it out as rectangles of dark modules, optionally painted through a
device context of the caller's. It exports one C function, DrawQRCode.
.
This package contains the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtarnwick-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "QR Code encoder in one call (development files)
libTarnwick turns a text into a finished QR Code symbol and hands it out as
rectangles of dark modules through one C function, DrawQRCode.
.
This package contains the header Tarnwick.h, the development link, the
pkg-config file tarnwick.pc and the CMake package (find_package(Tarnwick),
target Tarnwick::Tarnwick).")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME tarnwick)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION graphics)
# A tool with the encoder linked in needs no libtarnwick1.
if(NOT TARNWICK_TOOL_STATIC)
  set(CPACK_COMPONENT_TOOL_DEPENDS Runtime)
endif()
set(CPACK_COMPONENT_TOOL_DESCRIPTION "QR Code symbols from the command line
tarnwick encodes a text as a QR Code symbol and writes it as a BMP, PNG, SVG
or Enhanced Metafile file, or prints it on the terminal in block characters.
Its files are those of the desktop program Tasselgrid for the same settings.
With --verify it decodes what it wrote and compares it with the text.")

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME tasselgrid)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_PROGRAM_DEPENDS Runtime)
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION "QR Code maker for the desktop
Tasselgrid shows the QR Code symbol of the text typed into it, re-encoded at
every change, with the error-correction level, mask pattern, version, colour,
rotation and module size (in 1/96 inch, a screen pixel at 100 %) to choose.
A text too long for the symbol stays in the field, and the last symbol is
shown struck through until it fits again. The symbol is saved as a BMP or PNG
picture or as an Enhanced Metafile or SVG drawing, copied to the clipboard,
or printed, always at the physical size the module size gives.")

if(WIN32)
  # The installer's Components page shows a component's description in a
  # box of about 150 characters; the Debian descriptions above would be cut
  # there. The header and import library are for developers, who tick them.
  set(CPACK_COMPONENT_PROGRAM_DESCRIPTION
    "Tasselgrid, the QR Code maker, with its help page.")
  set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "Tarnwick.dll, the QR Code encoder that Tasselgrid calls, with the README and the licence.")
  set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "The header Tarnwick.h, the import library and the pkg-config and CMake files, to call Tarnwick.dll from your programs.")
  set(CPACK_COMPONENT_DEVELOPMENT_DISABLED ON)
endif()

include(CPack)
