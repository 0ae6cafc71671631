#include "dsp/FftWisdom.h"

// Made by bench_fft_plans.exe --make-wisdom under Wine, with the FFTW 3.3.10 that scripts/setup
// cross-builds for win32 (SSE2, AVX and AVX2). Its plans run AVX and AVX2 codelets, so a CPU without
// AVX2 passes over it and FFTW estimates plans of what the CPU has.
const char* const veltrane::dsp::kFftWisdom =
    R"wisdom((fftw-3.3.10 fftwf_wisdom #x51bab467 #xc577022a #x71ce00fe #x1c761582
  (fftwf_codelet_r2cbIII_2 2 #x10448 #x10448 #x0 #xa56e9f66 #xd9aa0659 #xf54dc265 #x8d271a3b)
  (fftwf_codelet_t2bv_64_avx 0 #x10448 #x10448 #x0 #xda86ff9a #xd19408ac #x4c8b1d29 #x34fe7137)
  (fftwf_codelet_n2bv_32_avx2 0 #x10448 #x10448 #x0 #x20b703af #xff2e5271 #x6e3f1a59 #x8d750863)
  (fftwf_codelet_n2fv_32_avx 0 #x11448 #x11448 #x0 #x6bcf6031 #x63d06bd9 #x1fd6ee13 #x7a69515b)
  (fftwf_codelet_hc2cfdftv_2_avx2_128 0 #x11448 #x11448 #x0 #x74b28f2e #x508e8c2d #xc2293807 #xeea6a11f)
  (fftwf_codelet_r2cb_2 2 #x10448 #x10448 #x0 #x2089bbb6 #xd083a3b6 #xfa84f502 #x6a1703ae)
  (fftwf_codelet_r2cfII_2 2 #x11448 #x11448 #x0 #x8aa13592 #x53908cb9 #xe717fe0d #x0cc29b4a)
  (fftwf_codelet_hc2cbdftv_2_avx2_128 0 #x10448 #x10448 #x0 #x24c8d1d5 #x841d6e96 #xd7bab579 #x2bda86d8)
  (fftwf_codelet_r2cf_2 2 #x11448 #x11448 #x0 #x0b918ee0 #x489e2b93 #xdf60e60f #xd08238f1)
  (fftwf_codelet_t2fv_64_avx 0 #x11448 #x11448 #x0 #x8d1988b2 #x8e740629 #x4a7d8bbd #xef43336a)
)
)wisdom";
