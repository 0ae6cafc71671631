#include "dsp/FftWisdom.h"

// Made by bench_fft_plans --make-wisdom with Debian's libfftw3f 3.3.10 on x86-64.
const char* const veltrane::dsp::kFftWisdom =
    R"wisdom((fftw-3.3.10 fftwf_wisdom #x9e7d4dee #xdb14fed1 #x34bf76a4 #xeb6e8fdf
  (fftwf_codelet_t2fv_32_avx 0 #x11448 #x11448 #x0 #xa5af12be #x8ea95383 #xcd10c847 #xe6812dfa)
  (fftwf_codelet_t2bv_32_avx 0 #x10448 #x10448 #x0 #x889f271b #xfc322bc3 #x77dab9f2 #x358ba725)
  (fftwf_codelet_r2cbIII_2 2 #x10448 #x10448 #x0 #x53014ae3 #x5bebcd21 #xb7222d08 #xcb21e60a)
  (fftwf_codelet_r2cfII_2 2 #x11448 #x11448 #x0 #x762c26e8 #xabff79e3 #x3a063506 #x18c57a3c)
  (fftwf_codelet_hc2cfdftv_2_sse2 0 #x11448 #x11448 #x0 #x42ead677 #x86451fba #xaefc212f #xfe3ad2af)
  (fftwf_codelet_n2bv_64_avx 0 #x10448 #x10448 #x0 #x6c447a57 #x88d0c094 #x74220cbd #xa4af46b7)
  (fftwf_codelet_hc2cbdftv_2_sse2 0 #x10448 #x10448 #x0 #x35391f4d #x4848fdd9 #x0d135c52 #x15138e60)
  (fftwf_codelet_r2cf_2 2 #x11448 #x11448 #x0 #xfe444ab2 #x3f245c61 #x5e91f2fc #xe780a02d)
  (fftwf_codelet_n2fv_64_avx 0 #x11448 #x11448 #x0 #xb8f48902 #x3e3cffd5 #x0902e318 #xff82254a)
  (fftwf_codelet_r2cb_2 2 #x10448 #x10448 #x0 #xf6dad419 #xb3f2ed7c #x4d3ef187 #x7a0d85d4)
))wisdom";
