// The GL entry points. On the desktop they are libepoxy's, bound when the first renderer starts
// (openGlApi): epoxy's 3,500 entry points cost every process that links it more than a millisecond
// of relocation before main, and a headless run that draws nothing never needs them. In the
// browser emscripten's GLES 3 headers speak WebGL 2. The renderer includes this instead of either,
// and calls gl* as ever.
#pragma once
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

#include <cstring>
#else
#include <GL/glcorearb.h>  // the types, enums and entry points' signatures; no prototypes
#endif
#include <string>

namespace kr::render {

#ifdef __EMSCRIPTEN__
inline bool openGlApi(std::string&) {
  return true;
}

// True when the current context is GLES 3.0 (WebGL 2) or later.
inline bool glContextVersionUsable() {
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  return major >= 3;
}

inline bool glHasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (e && std::strcmp(e, name) == 0) return true;
  }
  return false;
}
#else
// One entry point, called as the function it names: through epoxy's own pointer for it, which
// epoxy aims at the context's function on the first call (as epoxy's header does).
template <class Function>
struct GlEntry;
template <class Result, class... Args>
struct GlEntry<Result (*)(Args...)> {
  Result (**slot)(Args...) = nullptr;
  Result operator()(Args... args) const { return (*slot)(args...); }
};

// Every entry point the renderer calls, with its type.
#define KR_GL_FUNCTIONS(X)                                                               \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                             \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                                               \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                   \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                         \
  X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                       \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                 \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                         \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                                     \
  X(PFNGLBUFFERDATAPROC, glBufferData)                                                   \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                             \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                           \
  X(PFNGLCLEARPROC, glClear)                                                             \
  X(PFNGLCLEARCOLORPROC, glClearColor)                                                   \
  X(PFNGLCLEARDEPTHPROC, glClearDepth)                                                   \
  X(PFNGLCLEARDEPTHFPROC, glClearDepthf)                                                 \
  X(PFNGLCOLORMASKPROC, glColorMask)                                                     \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                                             \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                             \
  X(PFNGLCREATESHADERPROC, glCreateShader)                                               \
  X(PFNGLCULLFACEPROC, glCullFace)                                                       \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                             \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                   \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                             \
  X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                 \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                                               \
  X(PFNGLDETACHSHADERPROC, glDetachShader)                                               \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                           \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                   \
  X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                     \
  X(PFNGLDEPTHMASKPROC, glDepthMask)                                                     \
  X(PFNGLDISABLEPROC, glDisable)                                                         \
  X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                   \
  X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                               \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)                             \
  X(PFNGLENABLEPROC, glEnable)                                                           \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                         \
  X(PFNGLFINISHPROC, glFinish)                                                           \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                         \
  X(PFNGLFRONTFACEPROC, glFrontFace)                                                     \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                   \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                         \
  X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                       \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                                                 \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                         \
  X(PFNGLGETERRORPROC, glGetError)                                                       \
  X(PFNGLGETFLOATVPROC, glGetFloatv)                                                     \
  X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, glGetFramebufferAttachmentParameteriv) \
  X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                 \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                     \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                               \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                       \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                 \
  X(PFNGLGETSTRINGPROC, glGetString)                                                     \
  X(PFNGLGETSTRINGIPROC, glGetStringi)                                                   \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                   \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                 \
  X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                 \
  X(PFNGLREADPIXELSPROC, glReadPixels)                                                   \
  X(PFNGLRELEASESHADERCOMPILERPROC, glReleaseShaderCompiler)                             \
  X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                                 \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                                               \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                   \
  X(PFNGLTEXPARAMETERFPROC, glTexParameterf)                                             \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                             \
  X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                             \
  X(PFNGLUNIFORM1FPROC, glUniform1f)                                                     \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                                                     \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                                                     \
  X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                                   \
  X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                                   \
  X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                       \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                   \
  X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                                 \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                 \
  X(PFNGLVIEWPORTPROC, glViewport)

#define KR_GL_ENTRY(type, name) inline GlEntry<type> name;
KR_GL_FUNCTIONS(KR_GL_ENTRY)
#undef KR_GL_ENTRY

// Opens libepoxy and binds every entry point, once (later calls return at once). False, with one
// line in `error`, when the library or an entry point is missing. Main thread only.
bool openGlApi(std::string& error);

// True when the current context is GL 3.3 or GLES 3.0 or later. Needs openGlApi.
bool glContextVersionUsable();
bool glHasExtension(const char* name);
// Whether glReleaseShaderCompiler is there: GL 4.1, ARB_ES2_compatibility, or any GLES 2+.
bool glShaderCompilerReleasable();
#endif

}  // namespace kr::render
