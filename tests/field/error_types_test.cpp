// Texts and shapes of the field, io and serialization errors, and the result type that
// carries them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/io_error.h"
#include "base/result.h"
#include "base/serialization_error.h"
#include "field/field_error.h"

namespace zuro {
namespace {

TEST(FieldErrorText, EveryKindInDeclarationOrder) {
  struct Case {
    FieldError error;
    int index;
    std::string text;
  };
  const std::vector<Case> cases = {
      {FieldError::labelled("Fq parse", "bad digit"), 0, "Fq parse: bad digit"},
      {FieldError::invalid_element(), 1, "Invalid field element"},
      {FieldError::invalid_text(), 2, "Attempting to parse an invalid string into a field element"},
      {FieldError::plain("only the message"), 3, "only the message"},
      {FieldError::empty_text(), 4, "Attempting to parse an empty string into a field element"},
      {FieldError::non_digit_text(), 5, "Attempting to parse a non-digit character into a field element"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.error.kind), c.index) << c.text;
    std::string out = "> ";
    fmt_field_error(c.error, out);
    EXPECT_EQ(out, "> " + c.text);  // appends to what the sink holds
    EXPECT_EQ(to_string(c.error), c.text);
  }
}

TEST(IoErrorText, FixedMessagesKindsAndConversions) {
  EXPECT_EQ(io_error_unexpected_eof(), (IoError{IoErrorKind::UnexpectedEof, "failed to fill whole buffer"}));
  EXPECT_EQ(io_error_write_zero(), (IoError{IoErrorKind::WriteZero, "failed to write whole buffer"}));
  EXPECT_EQ(field_error_to_io_error(FieldError::invalid_element()),
            (IoError{IoErrorKind::Other, "Invalid field element"}));
  EXPECT_EQ(field_error_to_io_error(FieldError::labelled("lbl", "msg")), (IoError{IoErrorKind::Other, "lbl: msg"}));

  // The message is a copy owned by the error, not a view of the caller's text.
  std::string text = "could not deserialize KZG proof";
  IoError e = io_error_other(text);
  text.assign("overwritten");
  EXPECT_EQ(e.kind, IoErrorKind::Other);
  EXPECT_EQ(to_string(e), "could not deserialize KZG proof");

  std::string shown;
  fmt_io_error(io_error_unexpected_eof(), shown);
  EXPECT_EQ(shown, "failed to fill whole buffer");
}

TEST(IoErrorText, DebugTextQuotesTheMessage) {
  std::string out;
  fmt_io_error_debug(io_error_write_zero(), out);
  EXPECT_EQ(out, R"(IoError { kind: WriteZero, message: "failed to write whole buffer" })");
  out.clear();
  fmt_io_error_debug(io_error_other("say \"hi\"\\\n"), out);
  EXPECT_EQ(out, R"(IoError { kind: Other, message: "say \"hi\"\\\n" })");
}

struct SerializationCase {
  SerializationError error;
  int index;
  std::string display;
  std::string debug;
};

std::vector<SerializationCase> serialization_cases() {
  return {
      {SerializationError::anyhow(AnyError{"decoding failed"}), 0, "decoding failed", "AnyhowError(decoding failed)"},
      {SerializationError::bincode(BincodeErrorInfo{"io error: short"}), 1, "io error: short",
       R"(BincodeError("io error: short"))"},
      {SerializationError::invalid_data(), 2, "the input buffer contained invalid data", "InvalidData"},
      {SerializationError::io(io_error_unexpected_eof()), 3, "IoError: failed to fill whole buffer",
       R"(IoError(IoError { kind: UnexpectedEof, message: "failed to fill whole buffer" }))"},
      {SerializationError::not_enough_space(), 4,
       "the last byte does not have enough space to encode the extra info bits", "NotEnoughSpace"},
      {SerializationError::unexpected_flags(), 5, "the call expects empty flags", "UnexpectedFlags"},
  };
}

TEST(SerializationErrorText, DisplayAndDebugOfEveryVariantInDeclarationOrder) {
  for (const auto& c : serialization_cases()) {
    EXPECT_EQ(static_cast<int>(c.error.kind()), c.index) << c.display;
    std::string display = "[";
    fmt_serialization_error(c.error, display);
    EXPECT_EQ(display, "[" + c.display);
    std::string debug = "[";
    fmt_serialization_error_debug(c.error, debug);
    EXPECT_EQ(debug, "[" + c.debug);
  }
}

TEST(SerializationErrorText, WrappedIoErrorsKeepTheIoMessage) {
  auto out_of_range = serialization_error_from_io(field_error_to_io_error(FieldError::invalid_element()));
  EXPECT_EQ(out_of_range.kind(), SerializationError::Kind::IoError);
  EXPECT_EQ(to_string(out_of_range), "IoError: Invalid field element");
  std::string debug;
  fmt_serialization_error_debug(out_of_range, debug);
  EXPECT_EQ(debug, R"(IoError(IoError { kind: Other, message: "Invalid field element" }))");
  EXPECT_EQ(serialization_error_from_io(io_error_write_zero()), SerializationError::io(io_error_write_zero()));
}

TEST(SerializationErrorSource, OnlyIoAndGenericErrorsNameTheirCause) {
  for (const auto& c : serialization_cases()) {
    auto source = serialization_error_source(c.error);
    switch (c.error.kind()) {
      case SerializationError::Kind::IoError:
        ASSERT_TRUE(source.has_value());
        // The cause is the carried io error itself, not a copy.
        EXPECT_EQ(std::get<const IoError*>(*source), c.error.io_error());
        EXPECT_EQ(std::get<const IoError*>(*source)->message, "failed to fill whole buffer");
        break;
      case SerializationError::Kind::AnyhowError:
        ASSERT_TRUE(source.has_value());
        EXPECT_EQ(std::get<const AnyError*>(*source), c.error.any_error());
        break;
      default: EXPECT_FALSE(source.has_value()) << c.display;
    }
  }
}

TEST(ResultType, CarriesEitherSideAndConvertsErrors) {
  Result<int, IoError> ok = 7;
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok.value(), 7);

  Result<int, IoError> failed = Err{io_error_unexpected_eof()};
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, IoErrorKind::UnexpectedEof);

  Result<void, SerializationError> done{};
  EXPECT_TRUE(done.has_value());
  Result<void, SerializationError> refused = Err{SerializationError::unexpected_flags()};
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), SerializationError::Kind::UnexpectedFlags);

  // An error type may serve as the value type too; the sides stay apart.
  Result<IoError, IoError> same = Err{io_error_write_zero()};
  EXPECT_FALSE(same.has_value());
}

TEST(ResultTypeDeathTest, TakingTheWrongSideStopsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Result<int, IoError> failed = Err{io_error_unexpected_eof()};
  EXPECT_DEATH((void)failed.value(), "called `Result::unwrap\\(\\)` on an `Err` value");
  Result<int, IoError> ok = 1;
  EXPECT_DEATH((void)ok.error(), "called `Result::unwrap_err\\(\\)` on an `Ok` value");
  Result<void, IoError> refused = Err{io_error_write_zero()};
  EXPECT_DEATH(refused.value(), "called `Result::unwrap\\(\\)` on an `Err` value");
}

}  // namespace
}  // namespace zuro
