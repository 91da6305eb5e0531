// Status messages: the exact texts of the codes the library returns, the
// name of every code in the table, and the fallback for unknown codes.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "vxakit/core.h"

namespace {

// A code with its complete message, name prefix included, for comparison character by character.
struct Quoted {
  VxaStatus code;
  const char* text;
};

// A sample of codes whose whole text is fixed, where kAll fixes only the names. Order does not
// matter, and every code here is listed in kAll too. Neighbouring literals, as for 29 and 30, join
// into one string without a line break. The message for -9700 contains a literal %s: the lookup
// returns it unformatted, so a caller that wants the library name in it has to do the formatting.
const Quoted kQuoted[] = {
    {0, "vxaStsNoErr: No error, it's OK"},
    {6, "vxaStsDivByZero: Zero value(s) of the divisor in the function Div"},
    {20, "vxaStsNonOrvelCpu: The target cpu is not Genuine Orvel"},
    {21, "vxaStsCpuMismatch: The library for given cpu cannot be set"},
    {28, "vxaStsAffineQuadChanged: 4th vertex of destination quad is not equal to customer's one"},
    {29, "vxaStsWrongIntersectROI: Wrong ROI that has no intersection with the source or "
         "destination ROI. No operation"},
    {30, "vxaStsWrongIntersectQuad: Wrong quadrangle that has no intersection with the source or "
         "destination ROI. No operation"},
    {36, "vxaStsNotSupportedCpu: The cpu is not supported"},
    {37, "vxaStsUnknownCacheSize: The cpu is supported, but the size of the cache is unknown"},
    {-5, "vxaStsBadArgErr: Function arg/param is bad"},
    {-6, "vxaStsSizeErr: Wrong value of data size"},
    {-8, "vxaStsNullPtrErr: Null pointer error"},
    {-9, "vxaStsMemAllocErr: Not enough memory allocated for the operation"},
    {-14, "vxaStsStepErr: Step value is not valid"},
    {-22, "vxaStsInterpolationErr: Invalid interpolation mode"},
    {-33, "vxaStsMaskSizeErr: Invalid mask size"},
    {-34, "vxaStsAnchorErr: Anchor point is outside the mask"},
    {-37, "vxaStsStrideErr: Stride value is less than the row length"},
    {-56, "vxaStsCoeffErr: Unallowable values of the transformation coefficients"},
    {-57, "vxaStsRectErr: Size of the rectangle region is less than or equal to 1"},
    {-58, "vxaStsQuadErr: The quadrangle is nonconvex or degenerates into triangle, line or point"},
    {-108, "vxaStsNotEvenStepErr: Step value is not pixel multiple"},
    {-216, "vxaStsUnknownStatusCodeErr: Unknown Status Code"},
    {-9702, "No shared libraries were found in the Waterfall procedure"},
    {-9701, "No DLLs were found in the Waterfall procedure"},
    {-9700, "Error at loading of %s library"},
    {-201, "vxaStsResizeNoOperationErr: One of the output image dimensions is less than 1 pixel"},
    {1, "vxaStsNoOperation: No operation has been executed"},
};

// Every code of the table with its status name ("" for the bare messages).
struct Named {
  // The name is the part of the message before the colon. It is an empty string, not a null
  // pointer, for messages without such a prefix, so the test may read its first character without
  // a null check.
  VxaStatus code;
  const char* name;
};
// The list runs in ascending order from -9999 to 47 and has to match the library's table in both
// directions: a code listed here must have its own message, and a code missing here must give the
// fallback. Adding a status therefore means adding a line here and raising the count checked
// below. The codes between -224 and 47 have gaps at -165, -89 to -84 and -68; these belong to no
// status. Names are compared byte for byte, so their spelling has to follow the library's.
const Named kAll[] = {
    {-9999, "vxaStsNotSupportedModeErr"},
    {-9998, "vxaStsCpuNotSupportedErr"},
    {-9702, ""},
    {-9701, ""},
    {-9700, ""},
    {-224, "vxaStsDitherTypeErr"},
    {-223, "vxaStsH264BufferFullErr"},
    {-222, "vxaStsWrongAffinitySettingErr"},
    {-221, "vxaStsLoadDynErr"},
    {-220, "vxaStsPointAtInfinity"},
    {-219, "vxaStsI18nUnsupportedErr"},
    {-218, "vxaStsI18nMsgCatalogOpenErr"},
    {-217, "vxaStsI18nMsgCatalogCloseErr"},
    {-216, "vxaStsUnknownStatusCodeErr"},
    {-215, "vxaStsOFBSizeErr"},
    {-214, "vxaStsLzoBrokenStreamErr"},
    {-213, "vxaStsRoundModeNotSupportedErr"},
    {-212, "vxaStsDecimateFractionErr"},
    {-211, "vxaStsWeightErr"},
    {-210, "vxaStsQualityIndexErr"},
    {-209, "vxaStsIIRPassbandRippleErr"},
    {-208, "vxaStsFilterFrequencyErr"},
    {-207, "vxaStsFIRGenOrderErr"},
    {-206, "vxaStsIIRGenOrderErr"},
    {-205, "vxaStsConvergeErr"},
    {-204, "vxaStsSizeMatchMatrixErr"},
    {-203, "vxaStsCountMatrixErr"},
    {-202, "vxaStsRoiShiftMatrixErr"},
    {-201, "vxaStsResizeNoOperationErr"},
    {-200, "vxaStsSrcDataErr"},
    {-199, "vxaStsMaxLenHuffCodeErr"},
    {-198, "vxaStsCodeLenTableErr"},
    {-197, "vxaStsFreqTableErr"},
    {-196, "vxaStsIncompleteContextErr"},
    {-195, "vxaStsSingularErr"},
    {-194, "vxaStsSparseErr"},
    {-193, "vxaStsBitOffsetErr"},
    {-192, "vxaStsQPErr"},
    {-191, "vxaStsVLCErr"},
    {-190, "vxaStsRegExpOptionsErr"},
    {-189, "vxaStsRegExpErr"},
    {-188, "vxaStsRegExpMatchLimitErr"},
    {-187, "vxaStsRegExpQuantifierErr"},
    {-186, "vxaStsRegExpGroupingErr"},
    {-185, "vxaStsRegExpBackRefErr"},
    {-184, "vxaStsRegExpChClassErr"},
    {-183, "vxaStsRegExpMetaChErr"},
    {-182, "vxaStsStrideMatrixErr"},
    {-181, "vxaStsCTRSizeErr"},
    {-180, "vxaStsJPEG2KCodeBlockIsNotAttached"},
    {-179, "vxaStsNotPosDefErr"},
    {-178, "vxaStsEphemeralKeyErr"},
    {-177, "vxaStsMessageErr"},
    {-176, "vxaStsShareKeyErr"},
    {-175, "vxaStsIvalidPublicKey"},
    {-174, "vxaStsIvalidPrivateKey"},
    {-173, "vxaStsOutOfECErr"},
    {-172, "vxaStsECCInvalidFlagErr"},
    {-171, "vxaStsMP3FrameHeaderErr"},
    {-170, "vxaStsMP3SideInfoErr"},
    {-169, "vxaStsBlockStepErr"},
    {-168, "vxaStsMBStepErr"},
    {-167, "vxaStsAacPrgNumErr"},
    {-166, "vxaStsAacSectCbErr"},
    {-164, "vxaStsAacSfValErr"},
    {-163, "vxaStsAacCoefValErr"},
    {-162, "vxaStsAacMaxSfbErr"},
    {-161, "vxaStsAacPredSfbErr"},
    {-160, "vxaStsAacPlsDataErr"},
    {-159, "vxaStsAacGainCtrErr"},
    {-158, "vxaStsAacSectErr"},
    {-157, "vxaStsAacTnsNumFiltErr"},
    {-156, "vxaStsAacTnsLenErr"},
    {-155, "vxaStsAacTnsOrderErr"},
    {-154, "vxaStsAacTnsCoefResErr"},
    {-153, "vxaStsAacTnsCoefErr"},
    {-152, "vxaStsAacTnsDirectErr"},
    {-151, "vxaStsAacTnsProfileErr"},
    {-150, "vxaStsAacErr"},
    {-149, "vxaStsAacBitOffsetErr"},
    {-148, "vxaStsAacAdtsSyncWordErr"},
    {-147, "vxaStsAacSmplRateIdxErr"},
    {-146, "vxaStsAacWinLenErr"},
    {-145, "vxaStsAacWinGrpErr"},
    {-144, "vxaStsAacWinSeqErr"},
    {-143, "vxaStsAacComWinErr"},
    {-142, "vxaStsAacStereoMaskErr"},
    {-141, "vxaStsAacChanErr"},
    {-140, "vxaStsAacMonoStereoErr"},
    {-139, "vxaStsAacStereoLayerErr"},
    {-138, "vxaStsAacMonoLayerErr"},
    {-137, "vxaStsAacScalableErr"},
    {-136, "vxaStsAacObjTypeErr"},
    {-135, "vxaStsAacWinShapeErr"},
    {-134, "vxaStsAacPcmModeErr"},
    {-133, "vxaStsVLCUsrTblHeaderErr"},
    {-132, "vxaStsVLCUsrTblUnsupportedFmtErr"},
    {-131, "vxaStsVLCUsrTblEscAlgTypeErr"},
    {-130, "vxaStsVLCUsrTblEscCodeLengthErr"},
    {-129, "vxaStsVLCUsrTblCodeLengthErr"},
    {-128, "vxaStsVLCInternalTblErr"},
    {-127, "vxaStsVLCInputDataErr"},
    {-126, "vxaStsVLCAACEscCodeLengthErr"},
    {-125, "vxaStsNoiseRangeErr"},
    {-124, "vxaStsUnderRunErr"},
    {-123, "vxaStsPaddingErr"},
    {-122, "vxaStsCFBSizeErr"},
    {-121, "vxaStsPaddingSchemeErr"},
    {-120, "vxaStsInvalidCryptoKeyErr"},
    {-119, "vxaStsLengthErr"},
    {-118, "vxaStsBadModulusErr"},
    {-117, "vxaStsLPCCalcErr"},
    {-116, "vxaStsRCCalcErr"},
    {-115, "vxaStsIncorrectLSPErr"},
    {-114, "vxaStsNoRootFoundErr"},
    {-113, "vxaStsJPEG2KBadPassNumber"},
    {-112, "vxaStsJPEG2KDamagedCodeBlock"},
    {-111, "vxaStsH263CBPYCodeErr"},
    {-110, "vxaStsH263MCBPCInterCodeErr"},
    {-109, "vxaStsH263MCBPCIntraCodeErr"},
    {-108, "vxaStsNotEvenStepErr"},
    {-107, "vxaStsHistoNofLevelsErr"},
    {-106, "vxaStsLUTNofLevelsErr"},
    {-105, "vxaStsMP4BitOffsetErr"},
    {-104, "vxaStsMP4QPErr"},
    {-103, "vxaStsMP4BlockIdxErr"},
    {-102, "vxaStsMP4BlockTypeErr"},
    {-101, "vxaStsMP4MVCodeErr"},
    {-100, "vxaStsMP4VLCCodeErr"},
    {-99, "vxaStsMP4DCCodeErr"},
    {-98, "vxaStsMP4FcodeErr"},
    {-97, "vxaStsMP4AlignErr"},
    {-96, "vxaStsMP4TempDiffErr"},
    {-95, "vxaStsMP4BlockSizeErr"},
    {-94, "vxaStsMP4ZeroBABErr"},
    {-93, "vxaStsMP4PredDirErr"},
    {-92, "vxaStsMP4BitsPerPixelErr"},
    {-91, "vxaStsMP4VideoCompModeErr"},
    {-90, "vxaStsMP4LinearModeErr"},
    {-83, "vxaStsH263PredModeErr"},
    {-82, "vxaStsH263BlockStepErr"},
    {-81, "vxaStsH263MBStepErr"},
    {-80, "vxaStsH263FrameWidthErr"},
    {-79, "vxaStsH263FrameHeightErr"},
    {-78, "vxaStsH263ExpandPelsErr"},
    {-77, "vxaStsH263PlaneStepErr"},
    {-76, "vxaStsH263QuantErr"},
    {-75, "vxaStsH263MVCodeErr"},
    {-74, "vxaStsH263VLCCodeErr"},
    {-73, "vxaStsH263DCCodeErr"},
    {-72, "vxaStsH263ZigzagLenErr"},
    {-71, "vxaStsFBankFreqErr"},
    {-70, "vxaStsFBankFlagErr"},
    {-69, "vxaStsFBankErr"},
    {-67, "vxaStsNegOccErr"},
    {-66, "vxaStsCdbkFlagErr"},
    {-65, "vxaStsSVDCnvgErr"},
    {-64, "vxaStsJPEGHuffTableErr"},
    {-63, "vxaStsJPEGDCTRangeErr"},
    {-62, "vxaStsJPEGOutOfBufErr"},
    {-61, "vxaStsDrawTextErr"},
    {-60, "vxaStsChannelOrderErr"},
    {-59, "vxaStsZeroMaskValuesErr"},
    {-58, "vxaStsQuadErr"},
    {-57, "vxaStsRectErr"},
    {-56, "vxaStsCoeffErr"},
    {-55, "vxaStsNoiseValErr"},
    {-54, "vxaStsDitherLevelsErr"},
    {-53, "vxaStsNumChannelsErr"},
    {-52, "vxaStsCOIErr"},
    {-51, "vxaStsDivisorErr"},
    {-50, "vxaStsAlphaTypeErr"},
    {-49, "vxaStsGammaRangeErr"},
    {-48, "vxaStsGrayCoefSumErr"},
    {-47, "vxaStsChannelErr"},
    {-46, "vxaStsToneMagnErr"},
    {-45, "vxaStsToneFreqErr"},
    {-44, "vxaStsTonePhaseErr"},
    {-43, "vxaStsTrnglMagnErr"},
    {-42, "vxaStsTrnglFreqErr"},
    {-41, "vxaStsTrnglPhaseErr"},
    {-40, "vxaStsTrnglAsymErr"},
    {-39, "vxaStsHugeWinErr"},
    {-38, "vxaStsJaehneErr"},
    {-37, "vxaStsStrideErr"},
    {-36, "vxaStsEpsValErr"},
    {-35, "vxaStsWtOffsetErr"},
    {-34, "vxaStsAnchorErr"},
    {-33, "vxaStsMaskSizeErr"},
    {-32, "vxaStsShiftErr"},
    {-31, "vxaStsSampleFactorErr"},
    {-30, "vxaStsSamplePhaseErr"},
    {-29, "vxaStsFIRMRFactorErr"},
    {-28, "vxaStsFIRMRPhaseErr"},
    {-27, "vxaStsRelFreqErr"},
    {-26, "vxaStsFIRLenErr"},
    {-25, "vxaStsIIROrderErr"},
    {-24, "vxaStsDlyLineIndexErr"},
    {-23, "vxaStsResizeFactorErr"},
    {-22, "vxaStsInterpolationErr"},
    {-21, "vxaStsMirrorFlipErr"},
    {-20, "vxaStsMoment00ZeroErr"},
    {-19, "vxaStsThreshNegLevelErr"},
    {-18, "vxaStsThresholdErr"},
    {-17, "vxaStsContextMatchErr"},
    {-16, "vxaStsFftFlagErr"},
    {-15, "vxaStsFftOrderErr"},
    {-14, "vxaStsStepErr"},
    {-13, "vxaStsScaleRangeErr"},
    {-12, "vxaStsDataTypeErr"},
    {-11, "vxaStsOutOfRangeErr"},
    {-10, "vxaStsDivByZeroErr"},
    {-9, "vxaStsMemAllocErr"},
    {-8, "vxaStsNullPtrErr"},
    {-7, "vxaStsRangeErr"},
    {-6, "vxaStsSizeErr"},
    {-5, "vxaStsBadArgErr"},
    {-4, "vxaStsNoMemErr"},
    {-3, "vxaStsSAReservedErr3"},
    {-2, "vxaStsErr"},
    {-1, "vxaStsSAReservedErr1"},
    {0, "vxaStsNoErr"},
    {1, "vxaStsNoOperation"},
    {2, "vxaStsMisalignedBuf"},
    {3, "vxaStsSqrtNegArg"},
    {4, "vxaStsInvZero"},
    {5, "vxaStsEvenMedianMaskSize"},
    {6, "vxaStsDivByZero"},
    {7, "vxaStsLnZeroArg"},
    {8, "vxaStsLnNegArg"},
    {9, "vxaStsNanArg"},
    {10, "vxaStsJPEGMarker"},
    {11, "vxaStsResFloor"},
    {12, "vxaStsOverflow"},
    {13, "vxaStsLSFLow"},
    {14, "vxaStsLSFHigh"},
    {15, "vxaStsLSFLowAndHigh"},
    {16, "vxaStsZeroOcc"},
    {17, "vxaStsUnderflow"},
    {18, "vxaStsSingularity"},
    {19, "vxaStsDomain"},
    {20, "vxaStsNonOrvelCpu"},
    {21, "vxaStsCpuMismatch"},
    {22, "vxaStsNoVxaFunctionFound"},
    {23, "vxaStsDllNotFoundBestUsed"},
    {24, "vxaStsNoOperationInDll"},
    {25, "vxaStsInsufficientEntropy"},
    {26, "vxaStsOvermuchStrings"},
    {27, "vxaStsOverlongString"},
    {28, "vxaStsAffineQuadChanged"},
    {29, "vxaStsWrongIntersectROI"},
    {30, "vxaStsWrongIntersectQuad"},
    {31, "vxaStsSmallerCodebook"},
    {32, "vxaStsSrcSizeLessExpected"},
    {33, "vxaStsDstSizeLessExpected"},
    {34, "vxaStsStreamEnd"},
    {35, "vxaStsDoubleSize"},
    {36, "vxaStsNotSupportedCpu"},
    {37, "vxaStsUnknownCacheSize"},
    {38, "vxaStsSymKernelExpected"},
    {39, "vxaStsEvenMedianWeight"},
    {40, "vxaStsWrongIntersectVOI"},
    {41, "vxaStsI18nMsgCatalogInvalid"},
    {42, "vxaStsI18nGetMessageFail"},
    {43, "vxaStsWaterfall"},
    {44, "vxaStsPrevLibraryUsed"},
    {45, "vxaStsLLADisabled"},
    {46, "vxaStsNoAntialiasing"},
    {47, "vxaStsRepetitiveSrcData"}
};

// Returns the fallback message as the library hands it out, so that tests can compare addresses
// instead of texts. The code asked for is itself a member of the table, which means that its own
// message and the fallback for unlisted codes are one and the same string.
const char* unknown() { return vxaGetStatusString(vxaStsUnknownStatusCodeErr); }

}  // namespace

TEST(StatusString, QuotedTextsExactly) {
  // A mismatch does not end the loop, so one run reports every text that differs, each with its
  // code from the trace.
  for (const Quoted& q : kQuoted) {
    SCOPED_TRACE(q.code);
    // The STREQ form compares characters; EXPECT_EQ on two char pointers would compare addresses,
    // and a literal in this file need not share its address with the library's copy.
    EXPECT_STREQ(vxaGetStatusString(q.code), q.text);
  }
}

TEST(StatusString, EveryCodeHasItsNameAndOneSentence) {
  // The number guards against a line lost or added by accident. It adds up as 5 codes from -9999
  // to -9700, 216 from -224 to -1 (224 less the 8 in the gaps) and 48 from 0 to 47, together 269.
  ASSERT_EQ(sizeof kAll / sizeof kAll[0], 269u);
  // Collects each message seen so far by its text, so that two codes with equal wording are found
  // even when their strings lie at different addresses.
  std::set<std::string> messages;
  for (const Named& n : kAll) {
    SCOPED_TRACE(n.code);
    const char* m = vxaGetStatusString(n.code);
    // This has to stop the test: building a std::string from a null pointer further down would be
    // undefined.
    ASSERT_NE(m, nullptr);
    // A listed code that the library lacks would get the fallback string, so its address must
    // differ from that one. The unknown-status code is exempt because the fallback is its proper
    // message.
    if (n.code != vxaStsUnknownStatusCodeErr) EXPECT_NE(m, unknown());
    const std::string msg = m;
    if (*n.name) {
      // For code 0 the head is "vxaStsNoErr: ", 13 characters, and what remains is "No error, it's
      // OK". Including the colon and the blank keeps a name from matching a longer one that merely
      // starts the same way.
      const std::string head = std::string(n.name) + ": ";
      // The comparison accepts a message shorter than the head and simply reports a difference. It
      // must be an ASSERT, since substr in the next step throws when its start lies beyond the end
      // of the message.
      ASSERT_EQ(msg.compare(0, head.size(), head), 0) << msg;
      const std::string text = msg.substr(head.size());
      // The sentence needs at least six characters, which rules out a name followed by nothing or
      // by a stub of a word.
      EXPECT_GT(text.size(), 5u) << msg;
      // A digit is allowed for texts such as "4th vertex of destination quad", the message of code
      // 28.
      EXPECT_TRUE((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= '0' && text[0] <= '9')) << msg;
      // Just the last character is tested. A full stop inside the text is allowed, as in
      // "destination ROI. No operation" for codes 29 and 30.
      EXPECT_NE(text.back(), '.') << msg;
    } else {
      // This branch covers the three codes -9702, -9701 and -9700. The prefix must not occur
      // anywhere in them, so a message that gained a status name would need its name entered in
      // kAll.
      EXPECT_EQ(msg.find("vxaSts"), std::string::npos) << msg;
    }
    // insert reports false when the text is already in the set. Named messages differ by their
    // prefix, so a repeat among them points to a name listed twice; for the bare messages the
    // wording itself has to differ.
    EXPECT_TRUE(messages.insert(msg).second) << "message used twice: " << msg;
  }
}

TEST(StatusString, CodesOutsideTheTableGiveTheUnknownMessage) {
  std::set<VxaStatus> listed;
  // The set makes the lookup independent of the order of kAll and cheap enough for the long loop
  // that follows.
  for (const Named& n : kAll) listed.insert(n.code);
  // The range reaches past both ends of the table: 51 codes below -9999 and 53 above 47. Of its
  // 10151 codes 269 are listed, so 9882 must give the fallback. The check inside is an ASSERT,
  // which stops at the first wrong code instead of printing thousands of failures.
  for (VxaStatus c = -10050; c <= 100; ++c)
    if (!listed.count(c)) ASSERT_EQ(vxaGetStatusString(c), unknown()) << c;
  // The two extremes lie outside the loop above and catch a lookup whose arithmetic on the code
  // overflows, for example a subtraction to form an index. The others pick out the gaps in the
  // list and the first code beyond each end, 48 and -10000.
  for (VxaStatus c : {INT32_MIN, INT32_MAX, -165, -68, -89, -84, 48, -10000})
    EXPECT_EQ(vxaGetStatusString(c), unknown()) << c;
  // The checks above compare addresses, which says nothing about the wording, so the text is
  // pinned down here.
  EXPECT_STREQ(unknown(), "vxaStsUnknownStatusCodeErr: Unknown Status Code");
}

TEST(StatusString, FirstLastAndStablePointers) {
  // The ends of the table are where a search with a bound off by one would miss. The lengths cover
  // name, colon and blank: 25 + 2 = 27 characters here and 23 + 2 = 25 for code 47.
  EXPECT_EQ(std::strncmp(vxaGetStatusString(-9999), "vxaStsNotSupportedModeErr: ", 27), 0);
  EXPECT_EQ(std::strncmp(vxaGetStatusString(47), "vxaStsRepetitiveSrcData: ", 25), 0);
  // Both sides are pointers, so this compares addresses: asking twice for one code must give the
  // same string, which a copy allocated anew for each call would not.
  for (const Named& n : kAll) EXPECT_EQ(vxaGetStatusString(n.code), vxaGetStatusString(n.code));
}
