// The desktop's GL: the types, enums and entry points' signatures from the Khronos header (no
// prototypes), and every entry point the renderer calls as an object bound to libepoxy by
// openGlApi (gl_api_desktop.cpp). Picked over web/gl_platform.h by the build's include path.
#pragma once
#include <GL/glcorearb.h>

namespace kr::render {

// One entry point, called as the function it names: through epoxy's own pointer for it, which
// epoxy aims at the context's function on the first call (as epoxy's header does).
template <class Function>
struct GlEntry;
// Matches the pointer-to-function types in the list below and takes them apart, so that the call
// operator has exactly the entry point's parameters and result. PFNGLCLEARPROC, for example, is a
// pointer to a function taking a GLbitfield and returning void: Result is void, Args is that one
// GLbitfield, and glClear(mask) is checked and converted as a call to a prototype would be. The
// primary template has no body, so a list entry whose type is not a plain function pointer stops
// the build instead of giving an object that cannot be called.
template <class Result, class... Args>
struct GlEntry<Result (*)(Args...)> {
  // Two levels of pointer on purpose: this holds the address of epoxy's pointer variable, not the
  // function found in it. epoxy rewrites that variable on the first call, so a copy of its value
  // taken at bind time would go on naming the function that does the lookup. bindEpoxy sets it,
  // either from the linked symbol's address or from dlsym, which for a variable also returns its
  // address. The variable belongs to the library, so nothing is freed here. The null initialiser
  // is a constant, so these objects need no code run before main.
  Result (**slot)(Args...) = nullptr;
  // Reads the variable behind slot afresh on each call, which is how the second call reaches the
  // function epoxy stored during the first. slot is used without a test, so bindEpoxy must have
  // returned true before any entry point is called. Arguments go by value, as GL's own are numbers
  // and pointers, and returning the call's result is also valid when Result is void.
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
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                               \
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

// An inline variable is one object shared by every source file that includes this header, so the
// slot bindEpoxy fills in one file is the slot the renderer's files call through. With static in
// its place each file would have its own copy, and those outside the binding file would stay null.
#define KR_GL_ENTRY(type, name) inline GlEntry<type> name;
// Turns X(PFNGLCLEARPROC, glClear) into an inline GlEntry<PFNGLCLEARPROC> named glClear, and so on
// down the list; the macro brings its own semicolon. KR_GL_FUNCTIONS stays defined after this
// because both versions of bindEpoxy expand it again to aim the slots, so a new entry point needs
// only its line in the list. A name epoxy does not export then fails at link time in the linked
// build, and makes bindEpoxy return false in the one that opens the library late.
KR_GL_FUNCTIONS(KR_GL_ENTRY)
#undef KR_GL_ENTRY

}  // namespace kr::render
