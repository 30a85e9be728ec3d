# The browser build's part of the CMake project (included when configured with emcmake, by
# tools/web.sh). SDL2, SDL2_mixer, Bullet and SQLite come from build/web-deps/prefix
# (tools/web/build-deps.sh) through the same pkg-config lookups as the desktop build; the browser has
# no epoxy (WebGL 2 comes through emscripten's GLES 3 headers) and no fontconfig (the font is packed).
set(KICKROLL_WEB_PREFIX "" CACHE PATH "Where tools/web/build-deps.sh installed the wasm libraries")
set(KICKROLL_WEB_GENERATED "" CACHE PATH "The generated sounds and textures of a native build")
if(NOT KICKROLL_WEB_PREFIX OR NOT KICKROLL_WEB_GENERATED)
  message(FATAL_ERROR "The web build is configured by tools/web.sh (KICKROLL_WEB_PREFIX, KICKROLL_WEB_GENERATED)")
endif()
set(KICKROLL_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
# The page packs the font cut to the characters the game draws: the codepoints every size of the
# font atlas bakes (atlasCodepoints() in platform/render/font_atlas.cpp: ASCII and Latin-1), with
# their kerning; 18 KB instead of 705 KB. Debian's fonttools cuts it.
find_program(KICKROLL_PYFTSUBSET pyftsubset REQUIRED)
set(KICKROLL_WEB_CUT_FONT ${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold.ttf)
add_custom_command(OUTPUT ${KICKROLL_WEB_CUT_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
  COMMAND ${KICKROLL_PYFTSUBSET} ${KICKROLL_WEB_FONT} --unicodes=U+0020-007E,U+00A0-00FF
    --layout-features=kern --no-hinting --output-file=${KICKROLL_WEB_CUT_FONT}
  DEPENDS ${KICKROLL_WEB_FONT}
  COMMENT "Cutting the font to the characters the game draws")
add_custom_target(kickroll_web_font DEPENDS ${KICKROLL_WEB_CUT_FONT})

# Exceptions carry the scene loader's and the settings' errors: catching them must work in wasm too.
add_compile_options(-fexceptions)
# glm, nlohmann-json and stb headers, copied from their Debian packages by build-deps.sh.
include_directories(SYSTEM ${KICKROLL_WEB_PREFIX}/include)
add_link_options(-fexceptions)

add_library(kickroll_stb STATIC ${CMAKE_SOURCE_DIR}/tools/web/stb.c)
target_include_directories(kickroll_stb SYSTEM PUBLIC ${KICKROLL_WEB_PREFIX}/include)
add_library(PkgConfig::STB ALIAS kickroll_stb)
add_library(kickroll_web_none INTERFACE)
add_library(PkgConfig::EPOXY ALIAS kickroll_web_none)
add_library(PkgConfig::FONTCONFIG ALIAS kickroll_web_none)
add_library(kickroll_web_json INTERFACE)
target_include_directories(kickroll_web_json SYSTEM INTERFACE ${KICKROLL_WEB_PREFIX}/include)
add_library(nlohmann_json::nlohmann_json ALIAS kickroll_web_json)

# The page: index.html (our shell), index.js, index.wasm and index.data (scenes, settings, the
# generated sounds and textures, the font), the manifest, icons and sw.js, all in build/web/.
function(kickroll_web_page target)
  set(web ${CMAKE_SOURCE_DIR}/platform/app/web)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX .html)
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sMINIFY_HTML=0 -sEXPORTED_RUNTIME_METHODS=ccall,allocateUTF8,UTF8ToString,HEAPU8
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free -lidbfs.js
    "SHELL:--js-library ${web}/library.js"
    # SHELL: keeps CMake from folding the repeated option words into one
    "SHELL:--pre-js ${web}/page.js" "SHELL:--shell-file ${web}/shell.html"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${KICKROLL_WEB_GENERATED}@/generated"
    "SHELL:--preload-file ${KICKROLL_WEB_CUT_FONT}@/fonts/DejaVuSans-Bold.ttf"
    # The icons are the page's (beside it, for the browser and the home screen), not the game's.
    "SHELL:--exclude-file */textures/icon*" "SHELL:--exclude-file */textures/apple-touch-icon*")
  # The manifest, icons, the build's version and sizes in index.html, and the offline copy (sw.js).
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/finish_page.py $<TARGET_FILE_DIR:${target}> ${web}
      ${KICKROLL_WEB_GENERATED}/textures
    VERBATIM)
  # The data file is packed at link time: a changed scene, sound or texture links the page again.
  file(GLOB_RECURSE data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/* ${KICKROLL_WEB_GENERATED}/*)
  add_dependencies(${target} kickroll_web_font)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${KICKROLL_WEB_CUT_FONT}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${web}/page.js;${web}/shell.html;${web}/library.js;${web}/sw.js;${web}/manifest.webmanifest;${CMAKE_SOURCE_DIR}/tools/web/finish_page.py;${data}")
endfunction()

# Behaviours register from static initialisers, so the game library links whole; wasm-ld knows the
# flag but CMake has no WHOLE_ARCHIVE recipe for emscripten.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
