{ The peer of our text form converter in the form benchmarks: Free Pascal's own conversion of a
  text form file to a binary form stream, file to file, as our formconv does. Both streams are in
  memory, as our converter's are: to a file stream its writer makes a system call for every few
  bytes (120,486 writes for the 1 MiB sample of the benchmarks).
    fpc_form_convert TEXT_IN BINARY_OUT }
program fpc_form_convert;
{$mode objfpc}{$H+}
uses Classes, SysUtils;
var
  input, output: TMemoryStream;
begin
  if ParamCount <> 2 then
  begin
    WriteLn(StdErr, 'usage: fpc_form_convert TEXT_IN BINARY_OUT');
    Halt(2);
  end;
  input := TMemoryStream.Create;
  try
    input.LoadFromFile(ParamStr(1));
    output := TMemoryStream.Create;
    try
      ObjectTextToBinary(input, output);
      output.SaveToFile(ParamStr(2));
    finally
      output.Free;
    end;
  finally
    input.Free;
  end;
end.
