object Chart1: TDravon
  Title = 'Monthly sales'
end
