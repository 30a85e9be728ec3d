// Runtime helpers that SDL's Web Audio backend calls by name: a JavaScript library function that
// depends on them pulls them into the build (web_page_web.cpp calls it once).
mergeInto(LibraryManager.library, {
  kickroll_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  kickroll_keep_sdl_helpers: function () {},
});
