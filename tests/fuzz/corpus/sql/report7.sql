SELECT
	 decl.declid
	,goods.f34
	,( f7_1 + '/' + f7_2 + '/' + f7_3 )  as f7
	,( f31_1 + ' ' + f31_2 + ' ' + f31_3 + ' ' + f31_4 + ' ' + f31_5 + ' ' + f31_6 + ' ' + f31_7 )  as f31_1
	,goods.f33
	,goods.f38
	,goods.f45
	,goods.f47_1_4
	,goods.f47_2_4
	,goods.f47_3_4
	,goods.f47_1_calctype      
	,goods.f47_2_calctype      
	,goods.f47_3_calctype      
	,goods.f47_4_calctype      
	,goods.f47_5_calctype      
	,goods.f47_6_calctype      
	,goods.f47_7_calctype      
	,goods.f47_4_4             
	,goods.f47_5_4             
	,goods.f47_6_4             
	,goods.f47_7_4              FROM decl
	LEFT JOIN goods ON (decl.declid = goods.declid)